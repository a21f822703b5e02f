#pragma once

#include "core/models/HotKeyCombo.h"
#include "core/platform/HotKeyBackend.h"

#include <QHash>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <optional>

namespace tessarine {

/// System-wide hot keys and the action bound to each. One shared instance serves the
/// program; main injects the backend. Actions always run later, on the main thread.
class GlobalHotKeyManager final {
public:
    using Action = std::function<void()>;

    /// The one instance, created on first use and never destroyed.
    static GlobalHotKeyManager& shared();

    /// Uses `backend` (not owned; nullptr detaches) from now on. Registrations made with an
    /// earlier backend are forgotten without being released there.
    void setBackend(HotKeyBackend* backend);

    /// Registers `combo`; its presses run `action` on the main thread. Returns the new
    /// registration's identifier, or none when the system refused (no backend, a key
    /// without a physical key, a combination already held). The identifier is used up
    /// either way.
    std::optional<quint32> registerHotKey(const HotKeyCombo& combo, Action action);
    /// Removes one registration; unknown identifiers are ignored.
    void unregister(quint32 id);
    /// Removes every registration; identifiers keep counting on.
    void unregisterAll();

    /// Qt modifier flags to the combination mask: Meta (the Super key on X11) is ⌘,
    /// Shift ⇧, Alt ⌥, Control ⌃; other flags are ignored.
    static quint32 carbonModifiers(Qt::KeyboardModifiers flags);
    /// Whether another program already holds `combo` (on X11: grabbing it fails).
    static bool hasSystemConflict(const HotKeyCombo& combo);

    /// Called by the backend for a pressed registration: queues its action on the main
    /// thread; an identifier without an action is ignored.
    void dispatch(quint32 id);

    /// For tests: detaches the backend, forgets every registration and restarts the
    /// identifiers at `nextID`.
    void resetForTesting(quint32 nextID = 1);

private:
    GlobalHotKeyManager() = default;

    std::mutex m_lock;
    HotKeyBackend* m_backend = nullptr;
    QHash<quint32, HotKeyCombo> m_registered;
    QHash<quint32, Action> m_handlers;
    quint32 m_nextID = 1;
};

}  // namespace tessarine
