#pragma once

#include <QString>
#include <QtGlobal>

namespace tessarine {

/// What posting the paste shortcut came to.
enum class PasteShortcutResult {
    /// Nothing was posted.
    notPosted,
    /// Posted; the window's program pastes with these keys.
    posted,
    /// Posted, but the window's program pastes with them only in some of its modes or
    /// configurations (the vim family): the item is on the clipboard and PRIMARY for the
    /// user to paste by hand if they did not.
    postedPastesOnlyInSomeModes,
    /// The target window was no longer the active one holding the keyboard focus: no key
    /// went anywhere (a key already pressed was released again).
    targetLost,
};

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

    /// Releases modifier keys the user still holds, then posts a press and release of the
    /// paste shortcut to the focused window: Control+V, or the keys its program pastes with
    /// (Control+Shift+V into most terminal emulators, Shift+Insert into Emacs, PRIMARY set to
    /// the item and Shift+Insert into the xterm and vim families). With a `targetWindow` (the
    /// handle of RunningApplication), each key is posted only while that window is the active
    /// one and holds the keyboard focus, as checked right before the key; 0 posts to whatever
    /// holds the focus.
    virtual PasteShortcutResult postPasteShortcut(quint64 targetWindow) = 0;

    /// Opens a system settings location by URL; does nothing where none exists (X11).
    virtual void openSettingsLocation(const QString& url) = 0;
};

}  // namespace tessarine
