#pragma once

#include "core/platform/KeySynthesizer.h"

#include <QStringView>

#include <optional>

namespace tessarine {

class X11Pasteboard;

/// The keys that paste into a window, by what its program binds out of the box.
enum class PasteKeys {
    /// Control+V: ordinary applications.
    controlV,
    /// Control+Shift+V: terminal emulators that paste CLIPBOARD so (VTE terminals, Konsole,
    /// kitty, Alacritty, st…).
    controlShiftV,
    /// Shift+Insert with PRIMARY set to the item too: the xterm and rxvt family, which bind
    /// no key to paste CLIPBOARD and paste PRIMARY with Shift+Insert.
    shiftInsertPrimary,
    /// Shift+Insert: Emacs, whose Control+V scrolls and whose Shift+Insert yanks CLIPBOARD.
    shiftInsert,
    /// Shift+Insert with PRIMARY set to the item too, pasting only in some modes and
    /// configurations: the vim family, whose Control+V starts a block selection or quotes
    /// the next key.
    shiftInsertPrimaryInInsertMode,
};

/// The direct paste through XTest on Qt's X connection. ⌘ becomes Control here.
class X11KeySynthesizer final : public KeySynthesizer {
public:
    /// Needs a QGuiApplication on the xcb platform; without one nothing is trusted.
    /// `pasteboard`: what sets the xterm family's PRIMARY selection to the item it wrote;
    /// without one the paste into those terminals fails.
    explicit X11KeySynthesizer(X11Pasteboard* pasteboard = nullptr);

    bool isTrusted(bool promptIfNeeded) override;
    bool canTrustChange() const override;
    PasteShortcutResult postPasteShortcut(quint64 targetWindow) override;
    void openSettingsLocation(const QString& url) override;

    /// The paste keys for a window of this WM_CLASS class or instance (case ignored).
    static PasteKeys pasteKeysForWindowClass(QStringView windowClass);
    /// The paste keys for a window with these WM_CLASS names: a terminal's keys win.
    static PasteKeys pasteKeysForWindowClasses(const QStringList& windowClasses);

private:
    /// WM_CLASS class and instance of the active window (or the focused one), empty when unknown.
    QStringList activeWindowClasses() const;
    void releaseHeldModifiers();
    /// Whether `window` is the active window and typed keys reach it (the focus is in it, or
    /// under pointer focus, the pointer is).
    bool holdsKeyboardFocus(quint64 window) const;
    X11Pasteboard* m_pasteboard = nullptr;
    void* m_display = nullptr;
    /// Whether the server has XTest, asked once: extensions do not come and go while a
    /// server runs.
    std::optional<bool> m_hasXTest;
};

}  // namespace tessarine
