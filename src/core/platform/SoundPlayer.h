#pragma once

#include <QString>

namespace tessarine {

/// Short feedback sounds named as the system names them ("Tink").
class SoundPlayer {
public:
    SoundPlayer() = default;
    virtual ~SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    /// Starts the named sound and returns at once; an unknown name or a machine
    /// without audio plays nothing (or rings the display's bell). Main thread.
    virtual void playSystemSound(const QString& name) = 0;
};

}  // namespace tessarine
