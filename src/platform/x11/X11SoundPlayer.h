#pragma once

#include "core/platform/SoundPlayer.h"

#include <QByteArray>

#include <memory>

class QTemporaryFile;

namespace tessarine {

/// Plays the program's own short sounds through the desktop's sound player
/// (paplay, pw-play or aplay); rings the display's bell where none is installed.
class X11SoundPlayer final : public SoundPlayer {
public:
    X11SoundPlayer();
    ~X11SoundPlayer() override;

    void playSystemSound(const QString& name) override;

    /// The "Tink" sound: a short bright chime as 16-bit mono PCM in a WAV file.
    static QByteArray tinkWaveData();

private:
    /// The sound file, written once on first use; empty when it cannot be written.
    QString tinkFilePath();

    std::unique_ptr<QTemporaryFile> m_tinkFile;
};

}  // namespace tessarine
