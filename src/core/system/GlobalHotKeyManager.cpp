#include "core/system/GlobalHotKeyManager.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tessarine {

GlobalHotKeyManager& GlobalHotKeyManager::shared()
{
    // Never destroyed: an owner released during exit (a coordinator kept by another static,
    // built before this one) still unregisters through it.
    static GlobalHotKeyManager* const instance = new GlobalHotKeyManager();
    return *instance;
}

void GlobalHotKeyManager::setBackend(HotKeyBackend* backend)
{
    std::lock_guard lock(m_lock);
    if (m_backend == backend)
        return;
    if (m_backend)
        m_backend->setPressHandler({});
    m_backend = backend;
    m_registered.clear();
    m_handlers.clear();
    if (m_backend)
        m_backend->setPressHandler([this](quint32 id) { dispatch(id); });
}

std::optional<quint32> GlobalHotKeyManager::registerHotKey(const HotKeyCombo& combo, Action action)
{
    std::lock_guard lock(m_lock);
    const quint32 id = m_nextID++;  // wraps after 4294967295 to 0
    if (!m_backend || !m_backend->registerHotKey(id, combo))
        return std::nullopt;
    m_registered.insert(id, combo);
    m_handlers.insert(id, std::move(action));
    return id;
}

void GlobalHotKeyManager::unregister(quint32 id)
{
    std::lock_guard lock(m_lock);
    if (m_registered.remove(id) && m_backend)
        m_backend->unregisterHotKey(id);
    m_handlers.remove(id);
}

void GlobalHotKeyManager::unregisterAll()
{
    QList<quint32> ids;
    HotKeyBackend* backend = nullptr;
    {
        std::lock_guard lock(m_lock);
        ids = m_registered.keys();
        m_registered.clear();
        m_handlers.clear();
        backend = m_backend;
    }
    if (!backend)
        return;
    for (quint32 id : ids)
        backend->unregisterHotKey(id);
}

quint32 GlobalHotKeyManager::carbonModifiers(Qt::KeyboardModifiers flags)
{
    quint32 mask = 0;
    if (flags & Qt::MetaModifier)
        mask |= HotKeyCombo::commandModifier;
    if (flags & Qt::ShiftModifier)
        mask |= HotKeyCombo::shiftModifier;
    if (flags & Qt::AltModifier)
        mask |= HotKeyCombo::optionModifier;
    if (flags & Qt::ControlModifier)
        mask |= HotKeyCombo::controlModifier;
    return mask;
}

bool GlobalHotKeyManager::hasSystemConflict(const HotKeyCombo& combo)
{
    GlobalHotKeyManager& manager = shared();
    std::lock_guard lock(manager.m_lock);
    return manager.m_backend && manager.m_backend->isTaken(combo);
}

void GlobalHotKeyManager::dispatch(quint32 id)
{
    Action action;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_handlers.constFind(id);
        if (it == m_handlers.cend())
            return;
        action = *it;
    }
    // Never run under the lock, and never inside the backend's event dispatch.
    if (action && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

void GlobalHotKeyManager::resetForTesting(quint32 nextID)
{
    std::lock_guard lock(m_lock);
    if (m_backend)
        m_backend->setPressHandler({});
    m_backend = nullptr;
    m_registered.clear();
    m_handlers.clear();
    m_nextID = nextID;
}

}  // namespace tessarine
