#pragma once

#include "core/models/AppSettings.h"
#include "core/models/ClipboardModels.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessarine {

/// The paste stack: history items queued for pasting one after the other, whether every
/// new capture joins it, and which end pastes next. Values only; every change is
/// reported through one callback. Main thread.
class PasteStackController final {
public:
    /// Not collecting, first in first out, empty, no callback.
    PasteStackController() = default;

    bool isCollecting() const { return m_isCollecting; }
    PasteStackDirection direction() const { return m_direction; }
    /// Oldest first; never two records with the same id.
    const QList<ClipboardItemRecord>& queue() const { return m_queue; }

    /// Runs synchronously after each change (see each operation).
    const std::function<void()>& onChange() const { return m_onChange; }
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    /// Reports only when the value changed.
    void setCollecting(bool collecting);
    void toggleCollecting();
    /// fifo ↔ lifo; the queue keeps its order.
    void toggleDirection();
    /// Moves a record already queued (by id) to the end, else appends it.
    void enqueue(const ClipboardItemRecord& record);
    /// The first record under fifo, the last under lifo; none (and no report) when empty.
    std::optional<ClipboardItemRecord> popNext();
    /// Removes every record with this id; reports even when none was queued.
    void remove(const QString& id);
    /// Reports even when the queue was empty.
    void clear();

private:
    void notify();

    bool m_isCollecting = false;
    PasteStackDirection m_direction = PasteStackDirection::fifo;
    QList<ClipboardItemRecord> m_queue;
    std::function<void()> m_onChange;
};

}  // namespace tessarine
