#pragma once

#include "core/platform/Pasteboard.h"
#include "platform/x11/X11ClipboardMapping.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>

#include <memory>

class QClipboard;
class QWindow;

namespace tessarine {

class X11SelectionReader;

/// The X11 CLIPBOARD selection. Writes go through QClipboard; reads of another client's
/// selection go through a connection of our own with a time budget per change, so a
/// stalled owner costs at most readBudgetMs and leaves the contents marked unreadable.
class X11Pasteboard final : public Pasteboard {
public:
    /// Time one change's contents may take to read, all targets together.
    static constexpr int readBudgetMs = 3000;

    explicit X11Pasteboard(QClipboard& clipboard);
    ~X11Pasteboard() override;

    int changeCount() const override;
    /// The X server reports every change of the selection's owner (XFixes), which drives
    /// QClipboard::changed.
    bool announcesChanges() const override;
    void setChangeHandler(std::function<void()> handler) override;
    int itemCount() const override;
    QStringList types(int index) const override;
    std::optional<QByteArray> data(int index, const QString& type) const override;
    std::optional<QString> string(const QString& type) const override;
    bool contentsUnreadable() const override;
    PasteboardReadFailure unreadableReason() const override;
    PasteboardAccessBehavior accessBehavior() const override;
    void clearContents() override;
    bool writeItems(const QList<PasteboardRepresentations>& items) override;
    bool writeString(const QString& text) override;

private:
    struct Snapshot {
        int changeCount = -1;
        bool local = false;
        bool failed = false;
        PasteboardReadFailure failure = PasteboardReadFailure::other;
        QDeadlineTimer budget;
        QList<X11ClipboardMapping::PlannedItem> items;
        QHash<QString, std::optional<QByteArray>> fetched;
    };

    const Snapshot& snapshot() const;
    /// Marks the snapshot unreadable for the reader's last failure.
    void noteReadFailure() const;
    std::optional<QByteArray> fetch(const QString& target) const;
    /// Whether one of this program's windows owns the clipboard, as the server says.
    bool ownsSelection() const;
    /// Brings the toolkit's idea of the server time up to now.
    void catchUpWithServerTime();

    QClipboard& m_clipboard;
    QObject m_context;
    int m_changeCount = 0;
    std::function<void()> m_changeHandler;
    mutable std::unique_ptr<X11SelectionReader> m_reader;
    mutable Snapshot m_snapshot;
    std::unique_ptr<QWindow> m_timeWindow;
};

}  // namespace tessarine
