#pragma once

#include "core/platform/Workspace.h"

#include <functional>
#include <optional>

namespace tessarine {

/// Which application a copy comes from, given what was in front over time. The program's
/// own windows are never that application: while one of them is in front, and while no
/// window is after one of them was, the application in front before them stands for it;
/// no window in front after another application's means none, and so does an application
/// that has quit since. Main thread.
class CopySourceTracker final {
public:
    enum class Front { none, ownWindow, otherApplication };

    /// Takes note of what is in front now: `app` when another application's window,
    /// `ownWindow` for one of the program's windows, `none` for no active window.
    void noteFront(Front front, const std::optional<RunningApplication>& app = std::nullopt);

    /// The application a copy made now is credited to; none when unknown or when
    /// `isRunning` says it has quit.
    std::optional<RunningApplication> copySource(const std::function<bool(const RunningApplication&)>& isRunning) const;

private:
    Front m_front = Front::none;
    /// What was in front last when there was a window in front.
    Front m_lastWindow = Front::none;
    std::optional<RunningApplication> m_lastOther;
};

}  // namespace tessarine
