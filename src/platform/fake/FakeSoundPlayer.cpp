#include "platform/fake/FakeSoundPlayer.h"

namespace tessarine {

void FakeSoundPlayer::playSystemSound(const QString& name)
{
    m_played.append(name);
}

const QStringList& FakeSoundPlayer::played() const
{
    return m_played;
}

}  // namespace tessarine
