#pragma once

#include "core/platform/KeySynthesizer.h"

#include <QStringView>

#include <optional>

namespace tessarine {

/// The direct paste through XTest on Qt's X connection. ⌘ becomes Control here.
class X11KeySynthesizer final : public KeySynthesizer {
public:
    /// Needs a QGuiApplication on the xcb platform; without one nothing is trusted.
    X11KeySynthesizer();

    bool isTrusted(bool promptIfNeeded) override;
    bool postPasteShortcut() override;
    void openSettingsLocation(const QString& url) override;

    /// Whether a window of this WM_CLASS class or instance is a terminal emulator,
    /// which pastes with Control+Shift+V.
    static bool isTerminalWindowClass(QStringView windowClass);

private:
    /// WM_CLASS class and instance of the active window (or the focused one), empty when unknown.
    QStringList activeWindowClasses() const;
    void releaseHeldModifiers();

    void* m_display = nullptr;
    /// Whether the server has XTest, asked once: extensions do not come and go while a
    /// server runs.
    std::optional<bool> m_hasXTest;
};

}  // namespace tessarine
