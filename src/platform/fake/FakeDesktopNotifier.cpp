#include "platform/fake/FakeDesktopNotifier.h"

namespace tessarine {

void FakeDesktopNotifier::notify(const QString& summary, const QString& body)
{
    m_sent.append({summary, body});
    m_shown = Notification{summary, body};
}

void FakeDesktopNotifier::withdraw()
{
    ++m_withdrawCount;
    m_shown.reset();
}

}  // namespace tessarine
