#include "app/coordinator/HotKeyRegistrar.h"

#include "core/Logging.h"
#include "core/system/GlobalHotKeyManager.h"

namespace tessarine {

HotKeyRegistrar::HotKeyRegistrar(HotKeyBackend* backend, Action togglePanel, Action toggleStack)
    : m_togglePanel(std::move(togglePanel)), m_toggleStack(std::move(toggleStack))
{
    GlobalHotKeyManager::shared().setBackend(backend);
}

HotKeyRegistrar::~HotKeyRegistrar()
{
    // The actions point at their owner and the backend belongs to the platform it was
    // given; neither may outlive them.
    GlobalHotKeyManager& manager = GlobalHotKeyManager::shared();
    manager.unregisterAll();
    manager.setBackend(nullptr);
}

void HotKeyRegistrar::registerHotKeys(const HotKeyCombo& panel, const HotKeyCombo& stack)
{
    m_panel = panel;
    m_stack = stack;
    GlobalHotKeyManager::shared().unregisterAll();
    if (m_suspensions == 0)
        grab();
}

void HotKeyRegistrar::suspend()
{
    if (m_suspensions++ == 0)
        GlobalHotKeyManager::shared().unregisterAll();
}

void HotKeyRegistrar::resume()
{
    if (m_suspensions == 0)
        return;
    if (--m_suspensions == 0)
        registerHotKeys(m_panel, m_stack);
}

void HotKeyRegistrar::grab()
{
    GlobalHotKeyManager& manager = GlobalHotKeyManager::shared();
    // A refused combination simply does nothing; the settings view shows conflicts itself.
    if (!manager.registerHotKey(m_panel, m_togglePanel))
        qCDebug(tessarineHotKeys, "The panel hot key was refused; it does nothing");
    if (!manager.registerHotKey(m_stack, m_toggleStack))
        qCDebug(tessarineHotKeys, "The paste-stack hot key was refused; it does nothing");
}

}  // namespace tessarine
