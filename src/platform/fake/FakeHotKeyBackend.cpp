#include "platform/fake/FakeHotKeyBackend.h"

namespace tessarine {

bool FakeHotKeyBackend::registerHotKey(quint32 id, const HotKeyCombo& combo)
{
    if (combo.keyCode >= m_firstUnknownKeyCode || m_takenByOthers.contains(combo))
        return false;
    for (auto it = m_registrations.cbegin(); it != m_registrations.cend(); ++it) {
        if (it.value() == combo && it.key() != id)
            return false;
    }
    m_registrations.insert(id, combo);
    return true;
}

void FakeHotKeyBackend::unregisterHotKey(quint32 id)
{
    m_unregisterCalls.append(id);
    m_registrations.remove(id);
}

void FakeHotKeyBackend::setPressHandler(PressHandler handler)
{
    m_handler = std::move(handler);
}

bool FakeHotKeyBackend::isTaken(const HotKeyCombo& combo)
{
    return m_takenByOthers.contains(combo);
}

std::optional<quint32> FakeHotKeyBackend::keyCodeForNativeKey(quint32 nativeKey) const
{
    const auto it = m_nativeKeys.constFind(nativeKey);
    if (it == m_nativeKeys.cend())
        return std::nullopt;
    return *it;
}

void FakeHotKeyBackend::takeByOtherClient(const HotKeyCombo& combo)
{
    m_takenByOthers.append(combo);
}

void FakeHotKeyBackend::setFirstUnknownKeyCode(quint32 keyCode)
{
    m_firstUnknownKeyCode = keyCode;
}

bool FakeHotKeyBackend::simulatePress(const HotKeyCombo& combo)
{
    for (auto it = m_registrations.cbegin(); it != m_registrations.cend(); ++it) {
        if (it.value() == combo) {
            if (m_handler)
                m_handler(it.key());
            return true;
        }
    }
    return false;
}

void FakeHotKeyBackend::simulatePressOfID(quint32 id)
{
    if (m_handler)
        m_handler(id);
}

void FakeHotKeyBackend::mapNativeKey(quint32 nativeKey, quint32 keyCode)
{
    m_nativeKeys.insert(nativeKey, keyCode);
}

const QHash<quint32, HotKeyCombo>& FakeHotKeyBackend::registrations() const
{
    return m_registrations;
}

const QList<quint32>& FakeHotKeyBackend::unregisterCalls() const
{
    return m_unregisterCalls;
}

}  // namespace tessarine
