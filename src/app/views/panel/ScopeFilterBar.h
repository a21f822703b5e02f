#pragma once

#include "app/coordinator/ActiveScopeFilter.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QMenu;
class QScrollArea;

namespace tessarine {

class AppStore;
class NewPinboardPopover;
class PaintedButton;

/// The filter bar: scope pills (all history, pinned, each pinboard, and the add
/// button with its new-pinboard popover) and the kind chips. It keeps no filter of
/// its own: every pill and chip reads and sets the coordinator's scope and kind.
/// Main thread.
class ScopeFilterBar final : public QWidget {
    Q_OBJECT
public:
    explicit ScopeFilterBar(AppStore& store, QWidget* parent = nullptr);

    /// The accent of a pill from a hexadecimal colour text; brand indigo when the
    /// text is no colour.
    static QColor accentFromHex(const QString& hex);
    /// The fill of the active pill of `accent`.
    static QColor activePillFill(const QColor& accent, ColorScheme scheme);
    /// The title colour of the active pill of `accent`: the accent, darkened or lightened
    /// as far as a small text needs to be read on the pill.
    static QColor activePillTitleColor(const QColor& accent, ColorScheme scheme);

    /// Scope pills in order: all history, pinned, then one per pinboard.
    const QList<PaintedButton*>& scopePills() const { return m_scopePills; }
    /// The scope each pill of scopePills() sets.
    const QList<ActiveScopeFilter>& scopeTargets() const { return m_scopeTargets; }
    PaintedButton* addPinboardButton() const { return m_addButton; }
    /// Kind chips in order: all kinds, then text, code, link, image, file, colour.
    const QList<PaintedButton*>& kindChips() const { return m_kindChips; }
    NewPinboardPopover* popover() const { return m_popover; }
    bool isAddingPinboard() const;
    /// The context menu of the pinboard pill at `pillIndex` of scopePills(), or none.
    QMenu* pinboardMenu(int pillIndex);
    /// The scroll area of the scope pills.
    QScrollArea* scopeScrollArea() const { return m_scopeScroll; }
    QScrollArea* kindScrollArea() const { return m_kindScroll; }
    /// Whether the scope row fades out at `edge` (left or right), where it is cut
    /// short and more pills lie beyond.
    bool fadesScopeEdge(Qt::Edge edge) const;

    /// How long a clicked pill or chip takes to ease into its new look.
    static constexpr int kClickTransitionMs = 140;

    /// Redraws every pill and chip from the coordinator's state.
    void refresh();

Q_SIGNALS:
    /// The scope pills were made anew (the pinboards changed).
    void scopePillsRebuilt();

private:
    void rebuildScopePills();
    void openPopover();
    void updateScopeFade();
    ColorScheme scheme() const;

    QPointer<AppStore> m_store;
    QScrollArea* m_scopeScroll;
    QWidget* m_scopeRow;
    QHBoxLayout* m_scopeLayout;
    QScrollArea* m_kindScroll;
    QWidget* m_separator;
    QList<PaintedButton*> m_scopePills;
    QList<ActiveScopeFilter> m_scopeTargets;
    QList<QString> m_scopeAccents;
    QList<PinboardRecord> m_listedPinboards;
    PaintedButton* m_addButton;
    QGraphicsOpacityEffect* m_scopeFade;
    QList<PaintedButton*> m_kindChips;
    QList<std::optional<ClipboardItemKind>> m_chipKinds;
    NewPinboardPopover* m_popover;
    QPointer<QMenu> m_menu;
    bool m_clickTransition = false;
    /// A pinboard was asked for: the next rebuild shows its pill, the last one.
    bool m_revealNewPill = false;
};

}  // namespace tessarine
