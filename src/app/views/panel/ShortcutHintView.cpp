#include "app/views/panel/ShortcutHintView.h"

#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessarine {

ShortcutHintView::ShortcutHintView(const QString& keys, const QString& description, QWidget* parent)
    : QWidget(parent), m_keys(keys), m_description(new QLabel(description, this))
{
    m_description->setFont(VeskTheme::systemFont(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {

// Arrows and technical symbols: the keys' own signs.
bool isKeySymbol(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x2190 && code <= 0x21FF) || (code >= 0x2300 && code <= 0x23FF);
}

QFont letterFont()
{
    return VeskTheme::monospacedFont(10, QFont::DemiBold);
}

qreal capHeight()
{
    return QFontMetricsF(letterFont()).height() + 4;
}

// DejaVu Sans draws every arrow the keys use; it is grown until the symbol fills six
// tenths of the cap, a little taller than its capital letters.
QFont symbolFont(const QString& symbols)
{
    QFont font = letterFont();
    font.setFamilies({QStringLiteral("DejaVu Sans"), letterFont().family()});
    const qreal wanted = capHeight() * 0.6;
    const qreal symbolHeight = QFontMetricsF(font).tightBoundingRect(symbols).height();
    if (symbolHeight > 0 && symbolHeight < wanted)
        font.setPointSizeF(font.pointSizeF() * std::min<qreal>(wanted / symbolHeight, 2.0));
    return font;
}

}  // namespace

QList<ShortcutHintView::KeyPiece> ShortcutHintView::keyPieces() const
{
    QList<KeyPiece> pieces;
    for (const QChar c : m_keys) {
        const bool symbol = isKeySymbol(c);
        if (pieces.isEmpty() || pieces.last().isSymbol != symbol || symbol)
            pieces.append(KeyPiece{QString(), QFont(), symbol});
        pieces.last().text += c;
    }
    for (KeyPiece& piece : pieces)
        piece.font = piece.isSymbol ? symbolFont(piece.text) : letterFont();
    return pieces;
}

QSizeF ShortcutHintView::capSize() const
{
    qreal width = 0;
    for (const KeyPiece& piece : keyPieces())
        width += QFontMetricsF(piece.font).horizontalAdvance(piece.text);
    return {width + 11, capHeight()};
}

QSize ShortcutHintView::sizeHint() const
{
    const QSizeF cap = capSize();
    const QSize label = m_description->sizeHint();
    return {int(std::ceil(cap.width() + 4.5)) + label.width(),
            int(std::ceil(std::max<qreal>(cap.height(), label.height())))};
}

void ShortcutHintView::applyAppearance(ColorScheme scheme)
{
    m_scheme = scheme;
    VeskTheme::setTextColor(m_description, VeskTheme::secondaryLabel(scheme));
    update();
}

void ShortcutHintView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = capSize();
    const QRectF cap(0, (height() - size.height()) / 2, size.width(), size.height());
    painter.fillPath(continuousRoundedRect(cap, 4.5), VeskTheme::elevatedControlFill(m_scheme));
    painter.strokePath(continuousRoundedOutline(cap, 4.5, 0.5), QPen(VeskTheme::hairlineColor(m_scheme), 1));
    painter.setPen(VeskTheme::primaryLabel(m_scheme));
    // Letters sit on the cap's text baseline; a symbol is centred on the letters' middle.
    const QFontMetricsF letters(letterFont());
    const qreal baseline = cap.top() + (cap.height() - letters.height()) / 2 + letters.ascent();
    const qreal middle = baseline - letters.tightBoundingRect(QStringLiteral("H")).height() / 2;
    qreal x = cap.left() + 5.5;
    for (const KeyPiece& piece : keyPieces()) {
        const QFontMetricsF metrics(piece.font);
        qreal y = baseline;
        if (piece.isSymbol) {
            const QRectF ink = metrics.tightBoundingRect(piece.text);
            y = middle - ink.center().y();
        }
        painter.setFont(piece.font);
        painter.drawText(QPointF(x, y), piece.text);
        x += metrics.horizontalAdvance(piece.text);
    }
}

void ShortcutHintView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize label = m_description->sizeHint();
    m_description->setGeometry(int(std::ceil(capSize().width() + 4.5)), (height() - label.height()) / 2, label.width(),
                               label.height());
}

}  // namespace tessarine
