#pragma once

#include "core/platform/HotKeyBackend.h"

#include <QHash>
#include <QList>

namespace tessarine {

/// Hot keys held in memory; other clients' grabs and key presses are test controls.
class FakeHotKeyBackend final : public HotKeyBackend {
public:
    FakeHotKeyBackend() = default;

    bool registerHotKey(quint32 id, const HotKeyCombo& combo) override;
    void unregisterHotKey(quint32 id) override;
    void setPressHandler(PressHandler handler) override;
    bool isTaken(const HotKeyCombo& combo) override;
    std::optional<quint32> keyCodeForNativeKey(quint32 nativeKey) const override;

    /// Another client holds `combo`: registering it fails, isTaken() answers true.
    void takeByOtherClient(const HotKeyCombo& combo);
    /// Key codes at or above this name no key (as those without an X keysym); default 128.
    void setFirstUnknownKeyCode(quint32 keyCode);
    /// The user presses `combo`: the handler gets its registration's id. False when
    /// nothing is registered for it.
    bool simulatePress(const HotKeyCombo& combo);
    /// A press event naming `id` directly, registered or not.
    void simulatePressOfID(quint32 id);
    /// Native key `nativeKey` is the physical key of `keyCode`.
    void mapNativeKey(quint32 nativeKey, quint32 keyCode);

    /// Live registrations by id.
    const QHash<quint32, HotKeyCombo>& registrations() const;
    /// Every id passed to unregisterHotKey(), in order.
    const QList<quint32>& unregisterCalls() const;

private:
    QHash<quint32, HotKeyCombo> m_registrations;
    QList<HotKeyCombo> m_takenByOthers;
    QList<quint32> m_unregisterCalls;
    QHash<quint32, quint32> m_nativeKeys;
    quint32 m_firstUnknownKeyCode = 128;
    PressHandler m_handler;
};

}  // namespace tessarine
