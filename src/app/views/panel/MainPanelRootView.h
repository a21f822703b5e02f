#pragma once

#include "app/views/theme/VeskTheme.h"
#include "core/models/AppSettings.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <tuple>

class QKeyEvent;
class QLineEdit;
class QStackedWidget;

namespace tessarine {

class AppStore;
class Clock;
class EmptyStateView;
class FooterShortcutBar;
class HistoryListModel;
class ItemThumbnailCache;
class PanelHeaderBar;
class Pasteboard;
class PermissionBannerView;
class ScopeFilterBar;

/// The whole content of the clipboard panel: backdrop, header with search, filter
/// bar, permission banner, the history in the chosen layout (or the empty state)
/// and the footer, clipped to the rounded window shape with its hairline. Created
/// once by the panel controller; follows the coordinator and the appearance.
/// Main thread.
class MainPanelRootView final : public QWidget {
    Q_OBJECT
public:
    /// Corner radius of the panel's window shape.
    static constexpr qreal cornerRadius = 18;

    /// `clock` dates the rows and cards; `pasteboard` takes what the inspector copies.
    MainPanelRootView(AppStore& store, const Clock& clock, Pasteboard& pasteboard, QWidget* parent = nullptr);
    ~MainPanelRootView() override;

    PanelHeaderBar* headerBar() const { return m_header; }
    ScopeFilterBar* filterBar() const { return m_filterBar; }
    PermissionBannerView* bannerView() const { return m_banner; }
    EmptyStateView* emptyStateView() const { return m_emptyState; }
    FooterShortcutBar* footerBar() const { return m_footer; }
    QLineEdit* searchField() const;
    /// The window hairline, drawn above every child.
    QWidget* borderOverlay() const { return m_border; }

    /// The history view of the current layout, or none while the empty state shows.
    QWidget* historyView() const;
    /// The history view built for `mode` so far; none before it was first needed.
    QWidget* historyViewFor(PanelLayoutMode mode) const;
    /// The history's rows and decoded thumbnails, one of each for both layouts.
    HistoryListModel& historyModel() const { return *m_historyModel; }
    ItemThumbnailCache& thumbnails() const { return *m_thumbnails; }
    /// The widget the content area shows now: a history view or the empty state.
    QWidget* currentContent() const;

    /// Decides a key press that the panel's key map left alone, before it reaches the
    /// focused widget. A printable key goes to the search field, which takes the focus
    /// for it, unless the focus is in a field that takes typing (or Space is pressing a
    /// focused button); a combination with Super types nothing and is swallowed: it is
    /// some global hot key's, or was one. Returns whether the key is swallowed.
    bool takeUnmappedKey(const QKeyEvent& event);

    /// Picks the content for the coordinator's state: the layout of the settings when
    /// there are items or the donation card, else the empty state.
    void refreshContent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Tab goes through the header, then the filter bar from left to right: pills made
    /// anew for the pinboards would otherwise come last.
    void orderTabStops();

    QPointer<AppStore> m_store;
    const Clock& m_clock;
    Pasteboard& m_pasteboard;
    HistoryListModel* m_historyModel;
    ItemThumbnailCache* m_thumbnails;
    PanelHeaderBar* m_header;
    QWidget* m_headerDivider;
    ScopeFilterBar* m_filterBar;
    QWidget* m_filterDivider;
    PermissionBannerView* m_banner;
    QStackedWidget* m_content;
    EmptyStateView* m_emptyState;
    std::array<QWidget*, 2> m_historyViews{};
    QWidget* m_footerDivider;
    FooterShortcutBar* m_footer;
    QWidget* m_border;
    bool m_focusedOnce = false;
    /// The backdrop, bands and rules painted once per layout and appearance; gradients,
    /// glows and the rounded clip are the dearest part of a redraw.
    QImage m_backdrop;
    std::tuple<QSize, ColorScheme, qreal, QRect, QRect, QRect, QRect, QRect> m_backdropKey;
};

}  // namespace tessarine
