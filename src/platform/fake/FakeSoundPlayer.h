#pragma once

#include "core/platform/SoundPlayer.h"

#include <QStringList>

namespace tessarine {

/// Records the sounds asked for instead of playing them.
class FakeSoundPlayer final : public SoundPlayer {
public:
    FakeSoundPlayer() = default;

    void playSystemSound(const QString& name) override;

    /// Names played so far, in order.
    const QStringList& played() const;

private:
    QStringList m_played;
};

}  // namespace tessarine
