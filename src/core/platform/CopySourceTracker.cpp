#include "core/platform/CopySourceTracker.h"

namespace tessarine {

void CopySourceTracker::noteFront(Front front, const std::optional<RunningApplication>& app)
{
    switch (front) {
    case Front::otherApplication:
        m_lastOther = app;
        break;
    case Front::ownWindow:
        break;
    case Front::none:
        // The user left another application for no window at all (a click on the bare
        // desktop): nothing is in front that a copy could be credited to.
        if (m_front == Front::otherApplication)
            m_lastOther.reset();
        break;
    }
    m_front = front;
}

std::optional<RunningApplication> CopySourceTracker::copySource() const
{
    return m_lastOther;
}

}  // namespace tessarine
