#include "core/platform/CopySourceTracker.h"

namespace tessarine {

void CopySourceTracker::noteFront(Front front, const std::optional<RunningApplication>& app)
{
    if (front == Front::otherApplication)
        m_lastOther = app;
    if (front != Front::none)
        m_lastWindow = front;
    m_front = front;
}

std::optional<RunningApplication> CopySourceTracker::copySource(
    const std::function<bool(const RunningApplication&)>& isRunning) const
{
    // No window in front right after another application's (a click on the bare desktop):
    // nothing is in front that a copy could be credited to. Window managers also pass
    // through no active window for a moment while the focus moves; that moment counts
    // for nothing once the next window is in front.
    if (m_front == Front::none && m_lastWindow == Front::otherApplication)
        return std::nullopt;
    // Closed while only our own windows were in front since: it copied nothing, and
    // crediting it (or dropping the copy because it is excluded) would be wrong.
    if (m_lastOther && !isRunning(*m_lastOther))
        return std::nullopt;
    return m_lastOther;
}

}  // namespace tessarine
