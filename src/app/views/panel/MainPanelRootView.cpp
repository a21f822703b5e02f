#include "app/views/panel/MainPanelRootView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/panel/PanelHeaderBar.h"
#include "app/views/panel/EmptyStateView.h"
#include "app/views/panel/FooterShortcutBar.h"
#include "app/views/panel/PermissionBannerView.h"
#include "app/views/panel/ScopeFilterBar.h"
#include "app/views/panel/SplitDetailLayoutView.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/VeskChrome.h"

#include <QApplication>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tessarine {

namespace {

ColorScheme currentScheme()
{
    return Appearance::shared().colorScheme();
}

/// The history view of a layout mode, built once, the first time the mode shows; both
/// show the same rows and thumbnails.
QWidget* createHistoryView(PanelLayoutMode mode, AppStore& store, const Clock& clock, Pasteboard& pasteboard,
                           HistoryListModel& model, ItemThumbnailCache& thumbnails, QWidget* parent)
{
    if (mode == PanelLayoutMode::bottomDeck)
        return new BottomDeckLayoutView(store, clock, model, thumbnails, parent);
    return new SplitDetailLayoutView(store, clock, pasteboard, model, thumbnails, parent);
}

/// A one-point rule; the root view paints it, so that it follows the appearance.
QWidget* divider(QWidget* parent)
{
    auto* rule = new QWidget(parent);
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    return rule;
}

/// The window's hairline, drawn above every child so that nothing covers it.
class WindowBorderOverlay final : public QWidget {
public:
    explicit WindowBorderOverlay(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Only a band along the edge is painted: a repaint inside it, a caret's blink say,
        // leaves this layer out.
        const QPolygon inside = continuousRoundedOutline(QRectF(rect()), MainPanelRootView::cornerRadius, kBandWidth)
                                    .toFillPolygon()
                                    .toPolygon();
        setMask(QRegion(rect()) - QRegion(inside));
    }

    void paintEvent(QPaintEvent*) override
    {
        // The gradient hairline is drawn once per size and appearance.
        const ColorScheme scheme = currentScheme();
        const qreal ratio = devicePixelRatioF();
        if (m_line.isNull() || m_lineKey != std::tuple(size(), scheme, ratio)) {
            m_lineKey = std::tuple(size(), scheme, ratio);
            m_line = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_line.setDevicePixelRatio(ratio);
            m_line.fill(Qt::transparent);
            QPainter line(&m_line);
            VeskWindowBorder::paint(line, QRectF(rect()), MainPanelRootView::cornerRadius, scheme);
        }
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), m_line);
    }

private:
    // Wider than the antialiased hairline, half a point inside the edge.
    static constexpr qreal kBandWidth = 3;
    QImage m_line;
    std::tuple<QSize, ColorScheme, qreal> m_lineKey;
};

}  // namespace

MainPanelRootView::MainPanelRootView(AppStore& store, const Clock& clock, Pasteboard& pasteboard, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_clock(clock),
      m_pasteboard(pasteboard),
      m_historyModel(new HistoryListModel(store, this))
      // Tiles are decoded for the sharpest screen there is; the panel has none of its own yet.
      ,
      m_thumbnails(
          new ItemThumbnailCache(int(std::ceil(HistoryRowDelegate::tileSide * std::max(1.0, qApp->devicePixelRatio()))),
                                 ItemThumbnailCache::defaultCapacityBytes, this)),
      m_header(new PanelHeaderBar(store, this)),
      m_headerDivider(divider(this)),
      m_filterBar(new ScopeFilterBar(store, this)),
      m_filterDivider(divider(this)),
      m_banner(new PermissionBannerView(store, this)),
      m_content(new QStackedWidget(this)),
      m_emptyState(new EmptyStateView(store, m_content)),
      m_footerDivider(divider(this)),
      m_footer(new FooterShortcutBar(store, this)),
      m_border(new WindowBorderOverlay(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_headerDivider);
    column->addWidget(m_filterBar);
    column->addWidget(m_filterDivider);
    column->addWidget(m_banner);
    column->addWidget(m_content, 1);
    column->addWidget(m_footerDivider);
    column->addWidget(m_footer);
    m_content->addWidget(m_emptyState);
    setFocusProxy(m_header);
    // Thumbnails decode ahead only while a layout that paints them is shown.
    m_thumbnails->setShown(false);

    connect(&store, &AppStore::itemsChanged, this, &MainPanelRootView::refreshContent);
    connect(&store, &AppStore::settingsChanged, this, &MainPanelRootView::refreshContent);
    connect(&store, &AppStore::searchQueryChanged, this, &MainPanelRootView::refreshContent);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, [this] {
        update();
        m_border->update();
    });
    connect(m_filterBar, &ScopeFilterBar::scopePillsRebuilt, this, &MainPanelRootView::orderTabStops);
    orderTabStops();
    refreshContent();
}

void MainPanelRootView::orderTabStops()
{
    QList<QWidget*> stops = {searchField(),           m_header->clearButton(),
                             m_header->pauseBadge(),  m_header->layoutToggle(),
                             m_header->stackToggle(), m_header->settingsButton()};
    for (PaintedButton* pill : m_filterBar->scopePills())
        stops << pill;
    stops << m_filterBar->addPinboardButton();
    for (PaintedButton* chip : m_filterBar->kindChips())
        stops << chip;
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

MainPanelRootView::~MainPanelRootView() = default;

QLineEdit* MainPanelRootView::searchField() const
{
    return m_header->searchField();
}

QWidget* MainPanelRootView::historyView() const
{
    QWidget* current = m_content->currentWidget();
    return current == m_emptyState ? nullptr : current;
}

QWidget* MainPanelRootView::historyViewFor(PanelLayoutMode mode) const
{
    return m_historyViews.at(mode == PanelLayoutMode::bottomDeck ? 1 : 0);
}

QWidget* MainPanelRootView::currentContent() const
{
    return m_content->currentWidget();
}

bool MainPanelRootView::takeUnmappedKey(const QKeyEvent& event)
{
    if (event.modifiers().testFlag(Qt::MetaModifier))
        return true;
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint() || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus)) {
        const bool takesTyping =
            focus->testAttribute(Qt::WA_InputMethodEnabled) && !focus->inputMethodQuery(Qt::ImReadOnly).toBool();
        if (takesTyping)
            return false;
        if (text == QLatin1String(" ") && qobject_cast<QAbstractButton*>(focus) != nullptr)
            return false;
    }
    // The key is delivered to the widget with the focus once this returns.
    searchField()->setFocus(Qt::OtherFocusReason);
    return false;
}

void MainPanelRootView::refreshContent()
{
    if (!m_store)
        return;
    AppStore& store = *m_store;
    if (store.items().isEmpty() && !store.shouldShowDonationCard()) {
        m_content->setCurrentWidget(m_emptyState);
        return;
    }
    const PanelLayoutMode mode = store.settings().layoutMode;
    QWidget*& view = m_historyViews.at(mode == PanelLayoutMode::bottomDeck ? 1 : 0);
    if (view == nullptr) {
        view = createHistoryView(mode, store, m_clock, m_pasteboard, *m_historyModel, *m_thumbnails, m_content);
        m_content->addWidget(view);
    }
    m_content->setCurrentWidget(view);
}

void MainPanelRootView::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = currentScheme();
    const qreal ratio = devicePixelRatioF();
    const auto key = std::tuple(size(), scheme, ratio, m_filterBar->geometry(), m_footer->geometry(),
                                m_headerDivider->geometry(), m_filterDivider->geometry(), m_footerDivider->geometry());
    if (m_backdrop.isNull() || m_backdropKey != key) {
        m_backdropKey = key;
        const QRectF bounds(rect());
        m_backdrop = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(Qt::transparent);
        QPainter backdrop(&m_backdrop);
        backdrop.setRenderHint(QPainter::Antialiasing);
        // Everything the root draws stays inside the rounded window shape.
        backdrop.setClipPath(continuousRoundedRect(bounds, cornerRadius));
        VeskPanelBackdrop::paint(backdrop, bounds, scheme);
        const QColor subtle = VeskTheme::subtleFill(scheme);
        backdrop.fillRect(m_filterBar->geometry(), VeskTheme::withOpacity(subtle, 0.55));
        backdrop.fillRect(m_footer->geometry(), VeskTheme::withOpacity(subtle, 0.5));
        const QColor hairline = VeskTheme::hairlineColor(scheme);
        for (const QWidget* rule : {m_headerDivider, m_filterDivider, m_footerDivider})
            backdrop.fillRect(rule->geometry(), hairline);
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_backdrop);
}

void MainPanelRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_border->setGeometry(rect());
    m_border->raise();
}

void MainPanelRootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The search field takes the keyboard when the view first shows; afterwards the
    // panel hands the focus back to it each time it is shown.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        searchField()->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace tessarine
