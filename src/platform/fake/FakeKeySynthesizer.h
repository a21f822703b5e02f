#pragma once

#include "core/platform/KeySynthesizer.h"

#include <QStringList>

#include <QMap>

#include <functional>
#include <optional>

namespace tessarine {

/// Records paste shortcuts instead of posting them.
class FakeKeySynthesizer final : public KeySynthesizer {
public:
    FakeKeySynthesizer() = default;

    bool isTrusted(bool promptIfNeeded) override;
    /// True unless told otherwise: a test may change the trust at any time.
    bool canTrustChange() const override;
    /// Posts two keys (a modifier and V), each to the focused window the focus provider
    /// names at that moment; with a target, only while it holds the focus.
    PasteShortcutResult postPasteShortcut(quint64 targetWindow) override;
    void openSettingsLocation(const QString& url) override;

    /// Trusted unless told otherwise.
    void setTrusted(bool trusted);
    /// Makes the trust fixed for the program's life, as on X11.
    void setTrustFixed(bool fixed);
    /// Makes postPasteShortcut() fail, as a failed XTest event would.
    void setPostFails(bool fails);
    /// Makes a posted shortcut one that pastes only in some of the target's modes, as into
    /// an editor of the vim family.
    void setPastesOnlyInSomeModes(bool onlyInSomeModes) { m_onlyInSomeModes = onlyInSomeModes; }
    /// Runs inside postPasteShortcut(), to see what the desktop looked like then.
    void setOnPost(std::function<void()> onPost);
    /// Runs right before each key is posted, with its number (0, 1…): a window may close then.
    void setOnKey(std::function<void(int key)> onKey);
    /// The window holding the keyboard focus; none when no window does. Without a provider
    /// the target always holds it.
    void setFocusProvider(std::function<std::optional<quint64>()> focusedWindow);
    /// Keys (presses) that reached each window, by window handle.
    const QMap<quint64, int>& keysByWindow() const;

    /// Successful and failed postPasteShortcut() calls.
    int postCount() const;
    /// isTrusted() calls that asked for a prompt.
    int promptCount() const;
    const QStringList& openedLocations() const;

private:
    bool m_trusted = true;
    bool m_trustFixed = false;
    bool m_postFails = false;
    bool m_onlyInSomeModes = false;
    int m_postCount = 0;
    int m_promptCount = 0;
    QStringList m_openedLocations;
    std::function<void()> m_onPost;
    std::function<void(int)> m_onKey;
    std::function<std::optional<quint64>()> m_focusedWindow;
    QMap<quint64, int> m_keysByWindow;
};

}  // namespace tessarine
