#pragma once

#include <QtGlobal>

#include <span>
#include <string_view>

namespace tessarine {

/// The one table between the settings' key codes (ANSI key positions), the xkb names of
/// those physical keys, and the keysyms a US layout gives them. The backend resolves a name
/// to the running server's keycode; the keysym serves only servers without XKB.
class KeyCodeTable final {
public:
    struct Entry {
        quint32 keyCode;
        std::string_view xkbName;
        quint32 keysym;
    };

    /// xkb key names are at most this long (XkbKeyNameLength).
    static constexpr std::size_t maxXkbNameLength = 4;

    KeyCodeTable() = delete;

    /// Every key code that names an X key, in key-code order.
    static std::span<const Entry> entries();

    /// The entry of `keyCode`; null for codes that name no key on X11.
    static const Entry* find(quint32 keyCode);
};

}  // namespace tessarine
