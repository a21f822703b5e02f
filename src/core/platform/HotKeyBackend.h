#pragma once

#include "core/models/HotKeyCombo.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace tessarine {

/// System-wide key combinations. All calls on the main thread.
class HotKeyBackend {
public:
    /// Receives the identifier of a registered combination that was pressed.
    using PressHandler = std::function<void(quint32 id)>;

    HotKeyBackend() = default;
    virtual ~HotKeyBackend() = default;
    HotKeyBackend(const HotKeyBackend&) = delete;
    HotKeyBackend& operator=(const HotKeyBackend&) = delete;

    /// Takes `combo` system-wide under `id`. False, leaving nothing behind, when its key
    /// code names no key here, another registration here holds it, or another client does.
    virtual bool registerHotKey(quint32 id, const HotKeyCombo& combo) = 0;

    /// Releases the registration `id`; an unknown identifier is ignored.
    virtual void unregisterHotKey(quint32 id) = 0;

    /// `handler` runs on the main thread, synchronously from the event dispatch, for each
    /// press of a registered combination. Replaces any earlier handler.
    virtual void setPressHandler(PressHandler handler) = 0;

    /// Whether another client holds `combo`; combinations registered here do not count,
    /// and neither does a key code that names no key here.
    virtual bool isTaken(const HotKeyCombo& combo) = 0;

    /// The key code of the physical key a native key event reports (the X keycode on X11,
    /// as QKeyEvent::nativeScanCode() gives it); none for a key outside the key-code table.
    virtual std::optional<quint32> keyCodeForNativeKey(quint32 nativeKey) const = 0;
};

}  // namespace tessarine
