#include "app/views/inspector/DetailWidgets.h"

#include "app/views/theme/Appearance.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace tessarine {

using namespace ListLayoutStyle;

namespace {

ColorScheme scheme()
{
    return Appearance::shared().colorScheme();
}

}  // namespace

InspectorCard::InspectorCard(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

QColor InspectorCard::shadowColour(ColorScheme scheme) const
{
    const qreal opacity = scheme == ColorScheme::dark ? m_look.shadowDark : m_look.shadowLight;
    if (opacity <= 0 || m_look.shadowBlur <= 0)
        return Qt::transparent;
    return VeskTheme::withOpacity(m_look.shadowColour.value_or(QColor(Qt::black)), opacity);
}

void InspectorCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme current = scheme();
    const QRectF box = QRectF(rect());
    painter.fillPath(continuousRoundedRect(box, m_look.radius),
                     m_look.fill ? m_look.fill(current) : VeskTheme::cardFill(current));
    if (m_look.edgeColour)
        strokeInside(painter, box, m_look.radius, *m_look.edgeColour, m_look.edgeWidth);
    else if (m_look.border)
        strokeInside(painter, box, m_look.radius, VeskTheme::hairlineColor(current));
}

void ShadowedColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme current = scheme();
    for (InspectorCard* card : findChildren<InspectorCard*>()) {
        const QColor colour = card->shadowColour(current);
        if (colour.alpha() == 0 || !card->isVisible())
            continue;
        const QRectF box(card->mapTo(this, QPoint(0, 0)), card->size());
        paintShadow(painter, continuousRoundedRect(box, card->look().radius), colour, card->look().shadowBlur,
                    QPointF(0, card->look().shadowY));
    }
}

SelectableText::SelectableText(const QString& text, const QFont& font, const QColor& colour, qreal extraLineSpacing,
                               QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    setFont(font);
    document()->setDefaultFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setPlainText(text);
    if (extraLineSpacing > 0) {
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setLineHeight(extraLineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(format);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void SelectableText::setSingleLine(bool singleLine)
{
    m_singleLine = singleLine;
    setWordWrapMode(singleLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(singleLine ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    fitHeight();
}

QSize SelectableText::sizeHint() const
{
    const int width = m_singleLine ? int(std::ceil(document()->idealWidth())) : 200;
    return QSize(width, heightForWidth(std::max(1, this->width())));
}

QSize SelectableText::minimumSizeHint() const
{
    return QSize(m_singleLine ? 40 : 60, int(std::ceil(QFontMetricsF(font()).height())));
}

int SelectableText::heightForWidth(int width) const
{
    if (m_singleLine)
        return int(std::ceil(QFontMetricsF(font()).height())) + 2;
    QTextDocument* measured = document()->clone();
    measured->setTextWidth(width);
    const int height = int(std::ceil(measured->size().height()));
    delete measured;
    return height + 2;
}

void SelectableText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void SelectableText::fitHeight()
{
    const int height = m_singleLine ? int(std::ceil(QFontMetricsF(font()).height())) + 2
                                    : int(std::ceil(document()->size().height())) + 2;
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

AppIconBadge::AppIconBadge(QIcon icon, QWidget* parent) : QWidget(parent), m_icon(std::move(icon))
{
    setFixedSize(30, 30);
}

void AppIconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    HistoryRowDelegate::paintAppIconBadge(painter, QRectF(rect()), m_icon, scheme());
}

KindChip::KindChip(const QString& text, const QColor& accent, QWidget* parent)
    : QWidget(parent), m_text(text), m_accent(accent)
{
    setFont(ListLayoutStyle::font(10, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KindChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 12)), int(std::ceil(metrics.height() + 3)));
}

void KindChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal radius = box.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(box, radius, radius);
    painter.fillPath(capsule, VeskTheme::withOpacity(m_accent, scheme() == ColorScheme::dark ? 0.16 : 0.11));
    painter.setPen(m_accent);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

InspectorPillButton::InspectorPillButton(Style style, const QString& symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_symbol(symbol)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(labelFont());
    if (m_style == Style::prominent) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(VeskTheme::withOpacity(VeskTheme::brandIndigo(), 0.3));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
    }
}

QFont InspectorPillButton::labelFont() const
{
    return ListLayoutStyle::font(11.5, m_style == Style::prominent ? QFont::DemiBold : QFont::Medium);
}

QSize InspectorPillButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal padX = m_style == Style::prominent ? 11 : 9;
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(11.5));
    return QSize(int(std::ceil(padX * 2 + symbol + 4 + metrics.horizontalAdvance(text()))),
                 int(std::ceil(metrics.height() + 10)));
}

void InspectorPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme current = scheme();
    const QRectF box(rect());
    const QPainterPath shape = continuousRoundedRect(box, 8);
    QColor ink;
    if (m_style == Style::prominent) {
        painter.fillPath(shape, VeskTheme::brandGradient(box));
        ink = Qt::white;
    } else {
        painter.fillPath(shape, VeskTheme::elevatedControlFill(current));
        strokeInside(painter, box, 8, VeskTheme::hairlineColor(current));
        ink = VeskTheme::primaryLabel(current);
    }
    if (isDown())
        painter.fillPath(shape, VeskTheme::withOpacity(Qt::black, 0.12));
    const qreal padX = m_style == Style::prominent ? 11 : 9;
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(11.5));
    SymbolGlyphs::paint(painter, QRectF(padX, (box.height() - symbol) / 2, symbol, symbol), m_symbol, ink);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(padX + symbol + 4, 0, box.width() - padX * 2 - symbol - 4, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VeskTheme::hairlineColor(scheme()));
}

SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& colour,
                         QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_text(text), m_colour(colour)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SymbolLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(font().pointSizeF() * 96.0 / 72.0));
    return QSize(int(std::ceil(symbol + 5 + metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const qreal symbol = std::ceil(SymbolGlyphs::pixelSizeForPoints(font().pointSizeF() * 96.0 / 72.0));
    SymbolGlyphs::paint(painter, QRectF(0, (height() - symbol) / 2, symbol, symbol), m_symbol, m_colour);
    painter.setPen(m_colour);
    painter.drawText(QRectF(symbol + 5, 0, width() - symbol - 5, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(m_text, Qt::ElideRight, width() - symbol - 5));
}

}  // namespace tessarine
