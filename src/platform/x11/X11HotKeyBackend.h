#pragma once

#include "core/platform/HotKeyBackend.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

namespace tessarine {

/// Global hot keys as XGrabKey grabs on the root window, one per lock-key variant.
/// Presses arrive through Qt's xcb connection and are caught by a native event filter.
/// ⌘ is Super (Mod4), ⌥ Alt (Mod1), ⌃ Control, ⇧ Shift.
/// Keys are found by their xkb key name, so a key code keeps its physical key in any layout.
class X11HotKeyBackend final : public HotKeyBackend, private QAbstractNativeEventFilter {
public:
    /// Needs a QGuiApplication on the xcb platform; without one nothing can be registered.
    X11HotKeyBackend();
    ~X11HotKeyBackend() override;

    bool registerHotKey(quint32 id, const HotKeyCombo& combo) override;
    void unregisterHotKey(quint32 id) override;
    void setPressHandler(PressHandler handler) override;
    bool isTaken(const HotKeyCombo& combo) override;
    std::optional<quint32> keyCodeForNativeKey(quint32 nativeKey) const override;

    /// Handles one key press reported for the root window; true when it was one of ours.
    /// The native event filter calls it; tests may too.
    bool handleKeyPress(quint32 keycode, quint32 state);

    /// The X keycode of the physical key `keyCode` stands for on the running server,
    /// whatever the layout; none when the server has no such key. Main thread.
    std::optional<quint32> nativeKeyForKeyCode(quint32 keyCode) const;

private:
    struct Grab {
        quint8 keycode = 0;
        quint16 modifiers = 0;
        bool operator==(const Grab&) const = default;
    };
    friend size_t qHash(const Grab& grab, size_t seed) noexcept
    {
        return qHashMulti(seed, grab.keycode, grab.modifiers);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    std::optional<Grab> grabFor(const HotKeyCombo& combo) const;
    /// Grabs every lock variant; on failure releases what it took and returns false.
    bool grabAllVariants(const Grab& grab);
    void ungrabAllVariants(const Grab& grab);
    QList<quint16> lockVariants() const;
    bool isOwnGrab(const Grab& grab) const;
    /// Rebuilds the key maps after the server's keyboard changed (or on first use).
    void refreshKeyMapsIfStale() const;

    void* m_display = nullptr;
    void* m_connection = nullptr;
    quint32 m_root = 0;
    quint16 m_numLockMask = 0;
    bool m_hasXkb = false;
    int m_xkbEventBase = 0;
    // Both directions between settings key codes and X keycodes, built from the server's
    // key names; marked stale by keyboard-mapping events.
    mutable bool m_keyMapsStale = true;
    mutable QHash<quint32, quint8> m_nativeByKeyCode;
    mutable QHash<quint8, quint32> m_keyCodeByNative;
    QHash<quint32, Grab> m_registrations;
    PressHandler m_pressHandler;
};

}  // namespace tessarine
