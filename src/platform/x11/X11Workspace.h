#pragma once

#include "core/platform/Workspace.h"
#include "platform/desktop/DesktopEntryIndex.h"

#include <QHash>

#include <optional>

struct xcb_connection_t;

namespace tessarine {

/// The front application from EWMH _NET_ACTIVE_WINDOW, named through the desktop files;
/// activation by a _NET_ACTIVE_WINDOW request carrying a real server timestamp.
/// Uses a connection of its own. Main thread.
class X11Workspace final : public Workspace {
public:
    X11Workspace();
    ~X11Workspace() override;

    std::optional<RunningApplication> frontApplication() const override;
    bool isRunning(const RunningApplication& app) const override;
    bool activate(const RunningApplication& app) override;
    bool isCurrentProcess(const RunningApplication& app) const override;
    /// Whether the _NET_WM_CM_S<screen> selection of our screen has an owner.
    bool hasCompositingManager() const override;

    /// The window manager's active window; 0 for none.
    quint32 activeWindow() const;

private:
    quint32 atom(const char* name) const;
    std::optional<QByteArray> property(quint32 window, quint32 name, quint32 type) const;
    quint32 serverTime();
    const DesktopEntryIndex& desktopEntries() const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_window = 0;
    mutable QHash<QByteArray, quint32> m_atoms;
    mutable std::optional<DesktopEntryIndex> m_desktopEntries;
};

}  // namespace tessarine
