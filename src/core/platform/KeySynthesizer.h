#pragma once

#include <QString>
#include <QtGlobal>

namespace tessarine {

/// Synthetic key presses for the direct paste. All calls on the main thread.
class KeySynthesizer {
public:
    KeySynthesizer() = default;
    virtual ~KeySynthesizer() = default;
    KeySynthesizer(const KeySynthesizer&) = delete;
    KeySynthesizer& operator=(const KeySynthesizer&) = delete;

    /// Whether synthetic key presses can be posted (the XTest extension on X11).
    /// `promptIfNeeded` lets the system ask the user where it has such a prompt; X11 has none.
    virtual bool isTrusted(bool promptIfNeeded) = 0;

    /// Whether the answer of isTrusted() can change while the program runs, so that it is
    /// worth asking again now and then. False on X11: a display keeps its extensions.
    virtual bool canTrustChange() const = 0;

    /// How a postPasteShortcut() ended.
    enum class PostResult {
        /// Every key was posted.
        posted,
        /// The keys could not be posted.
        failed,
        /// The target window was no longer the active one holding the keyboard focus: no key
        /// went anywhere (a key already pressed was released again).
        targetLost,
    };

    /// Releases modifier keys the user still holds, then posts a press and release of the
    /// paste shortcut to the focused window: Control+V, or Control+Shift+V into a terminal
    /// emulator. With a `targetWindow` (the handle of RunningApplication), each key is posted
    /// only while that window is the active one and holds the keyboard focus, as checked
    /// right before the key; 0 posts to whatever holds the focus.
    virtual PostResult postPasteShortcut(quint64 targetWindow) = 0;

    /// Opens a system settings location by URL; does nothing where none exists (X11).
    virtual void openSettingsLocation(const QString& url) = 0;
};

}  // namespace tessarine
