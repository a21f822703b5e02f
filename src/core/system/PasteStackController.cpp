#include "core/system/PasteStackController.h"

#include <algorithm>

namespace tessarine {

void PasteStackController::notify()
{
    if (m_onChange)
        m_onChange();
}

void PasteStackController::setCollecting(bool collecting)
{
    if (m_isCollecting == collecting)
        return;
    m_isCollecting = collecting;
    notify();
}

void PasteStackController::toggleCollecting()
{
    m_isCollecting = !m_isCollecting;
    notify();
}

void PasteStackController::toggleDirection()
{
    m_direction = m_direction == PasteStackDirection::fifo ? PasteStackDirection::lifo : PasteStackDirection::fifo;
    notify();
}

void PasteStackController::enqueue(const ClipboardItemRecord& record)
{
    const auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                 [&](const ClipboardItemRecord& queued) { return queued.id == record.id; });
    if (it != m_queue.end())
        m_queue.erase(it);
    m_queue.append(record);
    notify();
}

std::optional<ClipboardItemRecord> PasteStackController::popNext()
{
    if (m_queue.isEmpty())
        return std::nullopt;
    ClipboardItemRecord next = m_direction == PasteStackDirection::lifo ? m_queue.takeLast() : m_queue.takeFirst();
    notify();
    return next;
}

void PasteStackController::remove(const QString& id)
{
    m_queue.removeIf([&](const ClipboardItemRecord& queued) { return queued.id == id; });
    notify();
}

void PasteStackController::clear()
{
    m_queue.clear();
    notify();
}

}  // namespace tessarine
