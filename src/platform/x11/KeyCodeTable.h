#pragma once

#include <QtGlobal>

#include <optional>
#include <span>

namespace tessarine {

/// The one table between the settings' key codes (ANSI key positions) and X keysyms of a
/// US layout. The backend turns a keysym into the physical keycode of the running server.
class KeyCodeTable final {
public:
    struct Entry {
        quint32 keyCode;
        quint32 keysym;
    };

    KeyCodeTable() = delete;

    /// Every key code that has a keysym, in key-code order.
    static std::span<const Entry> entries();

    /// The US-layout keysym of `keyCode`; none for codes that name no key on X11.
    static std::optional<quint32> keysymForKeyCode(quint32 keyCode);
};

}  // namespace tessarine
