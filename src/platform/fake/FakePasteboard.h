#pragma once

#include "core/platform/Pasteboard.h"

#include <QDeadlineTimer>

namespace tessarine {

/// In-memory clipboard with test controls.
class FakePasteboard final : public Pasteboard {
public:
    FakePasteboard() = default;

    int changeCount() const override;
    bool announcesChanges() const override;
    void setChangeHandler(std::function<void()> handler) override;
    void loadContents(std::function<void()> ready) override;
    bool isLoadPending() const override { return bool(m_waitingLoad); }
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
    int msUntilOldTypesForgotten() const override;

    /// A copy made by another application: replaces the contents, advances the count.
    void simulateCopy(const QList<PasteboardRepresentations>& items);
    /// Marks the current contents as unreadable, as a stalled owner would leave them, for
    /// the given reason.
    void setContentsUnreadable(bool unreadable, PasteboardReadFailure reason = PasteboardReadFailure::other);
    void setAccessBehavior(PasteboardAccessBehavior behavior);
    /// Makes the next writes fail as a refusing system would.
    void setRefusesWrites(bool refuses);
    /// Announces each change to the handler, as a system with change events does.
    /// Off by default: the contents are then polled.
    void setAnnouncesChanges(bool announces);
    /// Makes loadContents() wait until finishLoad(), as where another program hands the
    /// contents over later; a newer load replaces one waiting. Off by default.
    void setDefersLoads(bool defers);
    /// Runs the waiting load's `ready`; false when none waits.
    bool finishLoad();
    /// What is on the clipboard now.
    const QList<PasteboardRepresentations>& items() const;
    /// Says for `ms` from now that a program may still go by the types offered before.
    void keepOldTypesFor(int ms);
    /// Number of data() calls so far, to see whether the contents were read at all.
    int dataReads() const;

private:
    QList<PasteboardRepresentations> m_items;
    int m_changeCount = 0;
    bool m_unreadable = false;
    PasteboardReadFailure m_unreadableReason = PasteboardReadFailure::other;
    bool m_refusesWrites = false;
    PasteboardAccessBehavior m_accessBehavior = PasteboardAccessBehavior::defaultBehavior;
    mutable int m_dataReads = 0;
    bool m_announcesChanges = false;
    std::function<void()> m_changeHandler;
    bool m_defersLoads = false;
    std::function<void()> m_waitingLoad;

    QDeadlineTimer m_oldTypesKept{0};

    void advance();
};

}  // namespace tessarine
