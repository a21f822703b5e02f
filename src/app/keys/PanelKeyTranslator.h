#pragma once

#include "app/keys/PanelKeyMap.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class QKeyEvent;

namespace tessarine {

/// Turns Qt key events into the panel's physical key codes and modifiers.
class PanelKeyTranslator final {
public:
    /// Maps a native key (the X keycode on X11) to a key code; none for unknown keys.
    using NativeKeyLookup = std::function<std::optional<quint32>(quint32 nativeKey)>;

    /// `useNativeKeys`: read the physical key from the event's native scan code through
    /// `lookup`. Without native keys (the offscreen test platform reports none) the
    /// Qt key stands in for the physical key.
    PanelKeyTranslator(bool useNativeKeys, NativeKeyLookup lookup);

    std::optional<quint32> keyCode(const QKeyEvent& event) const;

    /// Shift, Alt as ⌥, Control as ⌘. Super, keypad and group switch are ignored.
    static PanelKeyModifiers modifiers(Qt::KeyboardModifiers modifiers);

    /// The key code of the ANSI key position that types `qtKey` on a US layout.
    static std::optional<quint32> keyCodeForQtKey(int qtKey, bool keypad);

private:
    bool m_useNativeKeys;
    NativeKeyLookup m_lookup;
};

}  // namespace tessarine
