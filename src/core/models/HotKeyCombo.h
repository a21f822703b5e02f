#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tessarine {

/// A global hot key as the settings keep it: a key code in the Carbon numbering
/// (ANSI key positions) and a Carbon modifier mask.
struct HotKeyCombo {
    static constexpr quint32 commandModifier = 256;
    static constexpr quint32 shiftModifier = 512;
    static constexpr quint32 optionModifier = 2048;
    static constexpr quint32 controlModifier = 4096;

    /// Key code 9 (V) with Command and Shift.
    static const HotKeyCombo defaultTogglePanel;
    /// Key code 8 (C) with Command and Control.
    static const HotKeyCombo defaultToggleStack;

    quint32 keyCode = 0;
    quint32 carbonModifiers = 0;

    /// ⌃⌥⇧⌘ in that order for the modifiers set, then the key's label.
    QString displayString() const;
    /// The keys a Linux desktop user presses: "Super+Ctrl+Alt+Shift+" for the modifiers
    /// set (⌘ is Super in a global hot key), then the key's label, e.g. "Super+Shift+V".
    QString linuxDisplayString() const;
    /// The key's label, or "Key(<code>)" for a code without one.
    static QString keyName(quint32 keyCode);

    /// {"keyCode": n, "carbonModifiers": n}.
    QJsonObject toJson() const;
    /// Both members required, each an integer from 0 to 4294967295; anything else fails.
    static std::optional<HotKeyCombo> fromJson(const QJsonValue& value);

    bool operator==(const HotKeyCombo&) const = default;
};

inline constexpr HotKeyCombo HotKeyCombo::defaultTogglePanel{9, 768};
inline constexpr HotKeyCombo HotKeyCombo::defaultToggleStack{8, 4352};

}  // namespace tessarine
