#pragma once

#include "core/models/HotKeyCombo.h"

#include <functional>

namespace tessarine {

class HotKeyBackend;

/// The program's two global hot keys, the panel's and the paste stack's: registers them
/// from the combinations it is given and holds them back while a combination is being
/// recorded, so that the recorder receives it. Attaches `backend` to the shared hot-key
/// manager for its own life. Main thread.
class HotKeyRegistrar final {
public:
    using Action = std::function<void()>;

    /// `togglePanel` and `toggleStack` run when their combination is pressed.
    HotKeyRegistrar(HotKeyBackend* backend, Action togglePanel, Action toggleStack);
    ~HotKeyRegistrar();

    HotKeyRegistrar(const HotKeyRegistrar&) = delete;
    HotKeyRegistrar& operator=(const HotKeyRegistrar&) = delete;

    /// Releases both hot keys and registers these combinations; while held back, only
    /// releases them and keeps the combinations for the resume.
    void registerHotKeys(const HotKeyCombo& panel, const HotKeyCombo& stack);
    /// Releases both hot keys until the matching resume(). Holds nest; the last resume
    /// registers the combinations last given.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspensions > 0; }

private:
    void grab();

    Action m_togglePanel;
    Action m_toggleStack;
    HotKeyCombo m_panel;
    HotKeyCombo m_stack;
    int m_suspensions = 0;
};

}  // namespace tessarine
