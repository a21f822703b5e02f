#include "app/views/stack/PasteStackOverlayView.h"

#include "app/coordinator/AppStore.h"
#include "core/system/PasteStackController.h"
#include "app/views/stack/PasteStackRow.h"
#include "app/views/stack/StackOrderBadge.h"
#include "app/views/stack/SymbolButton.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr qreal kPanelRadius = 14;

ColorScheme scheme()
{
    return Appearance::shared().colorScheme();
}

/// The green dot while collecting, secondary grey otherwise; 8 × 8.
class StatusDot final : public QWidget {
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool collecting = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(collecting ? VeskTheme::systemGreen(scheme()) : VeskTheme::secondaryLabel(scheme()));
        painter.drawEllipse(QRectF(rect()));
    }
};

/// The symbol and the hint of an empty queue, centred.
class EmptyStackHint final : public QWidget {
public:
    explicit EmptyStackHint(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QString text;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QColor colour = VeskTheme::secondaryLabel(scheme());
        const qreal glyph = SymbolGlyphs::pixelSizeForPoints(24);
        const QFont font = VeskTheme::systemFont(12);
        const QFontMetricsF metrics(font);
        const qreal total = glyph + 6 + metrics.height();
        const qreal top = (height() - total) / 2;
        SymbolGlyphs::paint(painter, QRectF((width() - glyph) / 2, top, glyph, glyph), "square.stack.3d.up"_sym,
                            colour);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(0, top + glyph + 6, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(text, Qt::ElideRight, width() - 16));
    }
};

/// The panel's outline, over everything and letting every click through.
class OverlayBorder final : public QWidget {
public:
    explicit OverlayBorder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme()), 0.18), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius - 0.5));
    }
};

/// A one-point separator line at opacity 0.3.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The desktop's separator colour, itself at opacity 0.3.
        const QColor separator = VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme()), 0.12);
        painter.fillRect(rect(), VeskTheme::withOpacity(separator, 0.3));
    }
};

QString orderText(PasteStackDirection direction)
{
    return direction == PasteStackDirection::lifo ? QStringLiteral("逆序 LIFO") : QStringLiteral("顺序 FIFO");
}

}  // namespace

// MARK: PasteStackOverlayView

PasteStackOverlayView::PasteStackOverlayView(AppStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_statusDot(new StatusDot(this)),
      m_title(new QLabel(QStringLiteral("连续粘贴栈"), this)),
      m_orderBadge(new StackOrderBadge(this)),
      m_close(new SymbolButton("xmark"_sym, 11, this)),
      m_content(new QStackedWidget(this)),
      m_emptyState(new EmptyStackHint(m_content)),
      m_scroll(new QScrollArea(m_content)),
      m_rowsLayout(nullptr),
      m_collect(new QCheckBox(QStringLiteral("自动入栈复制项"), this)),
      m_clear(new QPushButton(QStringLiteral("清空"), this)),
      m_pasteNext(new QPushButton(QStringLiteral("粘贴下一项"), this)),
      m_border(new OverlayBorder(this))
{
    // The panel never takes the keyboard from the application being pasted into.
    setFocusPolicy(Qt::NoFocus);
    for (QWidget* control : {static_cast<QWidget*>(m_collect), static_cast<QWidget*>(m_clear),
                             static_cast<QWidget*>(m_pasteNext), static_cast<QWidget*>(m_scroll)})
        control->setFocusPolicy(Qt::NoFocus);
    m_title->setFont(VeskTheme::systemFont(13, QFont::DemiBold));
    m_collect->setFont(VeskTheme::systemFont(11));
    m_clear->setFont(VeskTheme::systemFont(11));
    m_pasteNext->setFont(VeskTheme::systemFont(11, QFont::Medium));
    m_close->setFont(VeskTheme::systemFont(11, QFont::Bold));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 9, 12, 9);
    header->setSpacing(8);
    header->addWidget(m_statusDot, 0, Qt::AlignVCenter);
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_orderBadge, 0, Qt::AlignVCenter);
    header->addWidget(m_close, 0, Qt::AlignVCenter);

    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(8, 8, 8, 8);
    m_rowsLayout->setSpacing(5);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(rows);
    // The scroll area fills its content with the window colour; the backdrop shows here.
    rows->setAutoFillBackground(false);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; border: none; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 1px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 0.45); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_content->addWidget(m_emptyState);
    m_content->addWidget(m_scroll);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 8);
    footer->addWidget(m_collect, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    footer->addWidget(m_clear, 0, Qt::AlignVCenter);
    footer->addWidget(m_pasteNext, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    m_dividers.append(new Divider(this));
    column->addWidget(m_dividers.last());
    column->addWidget(m_content, 1);
    m_dividers.append(new Divider(this));
    column->addWidget(m_dividers.last());
    column->addLayout(footer);

    connect(m_orderBadge, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->pasteStack().toggleDirection();
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (!m_store)
            return;
        // Collecting stops and the panel goes; the queued items stay for next time.
        m_store->pasteStack().setCollecting(false);
        if (PasteStackPanelHost* panel = m_store->stackPanelController())
            panel->orderOut();
    });
    // A click, not a programmatic tick from sync(), changes collecting.
    connect(m_collect, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_store)
            m_store->pasteStack().setCollecting(checked);
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_store)
            m_store->pasteStack().clear();
    });
    connect(m_pasteNext, &QPushButton::clicked, this, [this] {
        if (m_store)
            m_store->popAndPasteFromStack();
    });

    connect(&store, &AppStore::isStackCollectingChanged, this, &PasteStackOverlayView::sync);
    connect(&store, &AppStore::stackDirectionChanged, this, &PasteStackOverlayView::sync);
    connect(&store, &AppStore::stackItemsChanged, this, &PasteStackOverlayView::sync);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &PasteStackOverlayView::restyle);

    restyle();
    sync();
}

QList<PasteStackRow*> PasteStackOverlayView::rows() const
{
    return m_order;
}

bool PasteStackOverlayView::showsEmptyState() const
{
    return m_content->currentWidget() == m_emptyState;
}

QString PasteStackOverlayView::emptyStateText() const
{
    return static_cast<EmptyStackHint*>(m_emptyState)->text;
}

bool PasteStackOverlayView::statusDotIsCollecting() const
{
    return static_cast<StatusDot*>(m_statusDot)->collecting;
}

void PasteStackOverlayView::sync()
{
    if (!m_store)
        return;
    const bool collecting = m_store->isStackCollecting();
    static_cast<StatusDot*>(m_statusDot)->collecting = collecting;
    m_statusDot->update();
    m_orderBadge->setText(orderText(m_store->stackDirection()));
    m_orderBadge->updateGeometry();
    m_collect->setChecked(collecting);

    const bool empty = m_store->stackItems().isEmpty();
    static_cast<EmptyStackHint*>(m_emptyState)->text =
        collecting ? QStringLiteral("正在收集：复制任意内容即可入栈") : QStringLiteral("队列为空");
    m_emptyState->update();
    m_content->setCurrentWidget(empty ? m_emptyState : static_cast<QWidget*>(m_scroll));
    m_clear->setVisible(!empty);
    m_pasteNext->setVisible(!empty);
    syncRows();
}

void PasteStackOverlayView::syncRows()
{
    const QList<ClipboardItemRecord>& items = m_store->stackItems();
    const bool lifo = m_store->stackDirection() == PasteStackDirection::lifo;
    const int next = items.isEmpty() ? -1 : (lifo ? int(items.size()) - 1 : 0);

    QHash<QString, PasteStackRow*> kept;
    QList<PasteStackRow*> order;
    for (int position = 0; position < items.size(); ++position) {
        const ClipboardItemRecord& item = items.at(position);
        PasteStackRow* row = m_rows.take(item.id);
        if (row == nullptr) {
            row = new PasteStackRow(m_scroll->widget());
            connect(row, &PasteStackRow::removeRequested, this, [this](const QString& id) {
                if (m_store)
                    m_store->pasteStack().remove(id);
            });
        }
        row->present(item, position, position == next);
        kept.insert(item.id, row);
        order.append(row);
    }
    // Rows whose items left the queue.
    for (PasteStackRow* gone : std::as_const(m_rows))
        gone->deleteLater();
    m_rows = kept;

    if (order != m_order) {
        for (PasteStackRow* row : std::as_const(m_order)) {
            if (kept.contains(row->itemID()))
                m_rowsLayout->removeWidget(row);
        }
        for (int i = 0; i < order.size(); ++i) {
            m_rowsLayout->insertWidget(i, order.at(i));
            order.at(i)->setVisible(true);
        }
        m_order = order;
    }
}

void PasteStackOverlayView::restyle()
{
    const ColorScheme current = scheme();
    QPalette labels = m_title->palette();
    labels.setColor(QPalette::WindowText, VeskTheme::primaryLabel(current));
    m_title->setPalette(labels);
    QPalette check = m_collect->palette();
    check.setColor(QPalette::WindowText, VeskTheme::primaryLabel(current));
    m_collect->setPalette(check);
    const QColor accent = VeskTheme::controlAccent();
    m_pasteNext->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: white; border: none; border-radius: 5px; padding: 3px 10px; }"
            "QPushButton:pressed { background: %2; }")
            .arg(accent.name(), accent.darker(120).name()));
    const QColor fill = VeskTheme::elevatedControlFill(current);
    const QColor line = VeskTheme::hairlineColor(current);
    const QColor text = VeskTheme::primaryLabel(current);
    m_clear->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(%1, %2, %3, %4); color: rgba(%5, %6, %7, %8);"
                       " border: 1px solid rgba(%9, %10, %11, %12); border-radius: 5px; padding: 3px 10px; }")
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue())
            .arg(fill.alphaF())
            .arg(text.red())
            .arg(text.green())
            .arg(text.blue())
            .arg(text.alphaF())
            .arg(line.red())
            .arg(line.green())
            .arg(line.blue())
            .arg(std::max(0.2, double(line.alphaF()) * 2)));
    update();
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

void PasteStackOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(continuousRoundedRect(QRectF(rect()), kPanelRadius));
    VeskPanelBackdrop::paint(painter, QRectF(rect()), scheme());
}

void PasteStackOverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_border->setGeometry(rect());
    m_border->raise();
}

}  // namespace tessarine
