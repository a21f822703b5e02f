#pragma once

#include <QtGlobal>

// A second, independent connection to the X server: another program on the desktop.
class OtherXClient final {
public:
    OtherXClient();
    ~OtherXClient();
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool isConnected() const { return m_display != nullptr; }
    /// Grabs the key of `keysym` with `modifiers` (X modifier bits) on the root window.
    /// False when the server refused.
    bool grabKey(quint32 keysym, quint32 modifiers);
    void ungrabKey(quint32 keysym, quint32 modifiers);
    /// The keycode that makes `keysym` in the layout the server had when this client
    /// connected (Xlib reads the keymap once); 0 when no key makes it.
    quint32 keycodeForKeysym(quint32 keysym) const;

    static constexpr quint32 shiftMask = 1u << 0;
    static constexpr quint32 controlMask = 1u << 2;
    static constexpr quint32 mod1Mask = 1u << 3;
    static constexpr quint32 mod4Mask = 1u << 6;

private:
    void* m_display = nullptr;
};
