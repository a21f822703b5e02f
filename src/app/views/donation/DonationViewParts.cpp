#include "app/views/donation/DonationViewParts.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessarine {

namespace DonationViewParts {

QLinearGradient donationGradient(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.93f, 0.33f, 0.42f));
    gradient.setColorAt(1, QColor::fromRgbF(0.95f, 0.52f, 0.24f));
    return gradient;
}

void paintQRTile(QPainter& painter, const QRectF& tile, const QImage& image, const QColor& accent,
                 const QRTileStyle& style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(tile, style.radius);
    if (style.shadowOpacity > 0) {
        ListLayoutStyle::paintShadow(painter, shape, QColor::fromRgbF(0, 0, 0, float(style.shadowOpacity)),
                                     style.shadowBlur, QPointF(0, style.shadowY));
    }
    painter.fillPath(shape, Qt::white);

    const QRectF area = tile.adjusted(style.padding, style.padding, -style.padding, -style.padding);
    if (!image.isNull() && area.width() > 0 && area.height() > 0) {
        QSizeF size = image.deviceIndependentSize();
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(target, image);
        painter.restore();
    }
    ListLayoutStyle::strokeInside(painter, tile, style.radius, VeskTheme::withOpacity(accent, style.borderOpacity),
                                  style.borderWidth);
    painter.restore();
}

QSizeF captionSize(DonationPaymentChannel channel, const CaptionStyle& style)
{
    const QFontMetricsF metrics(VeskTheme::systemFont(style.points, QFont::DemiBold));
    return QSizeF(style.dotSize + style.gap + metrics.horizontalAdvance(title(channel)),
                  std::max(style.dotSize, metrics.height()));
}

void paintCaption(QPainter& painter, const QRectF& box, DonationPaymentChannel channel, const CaptionStyle& style,
                  const QColor& textColour)
{
    const QSizeF size = captionSize(channel, style);
    const qreal left = box.center().x() - size.width() / 2;
    const qreal middle = box.center().y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentColor(channel));
    painter.drawEllipse(QRectF(left, middle - style.dotSize / 2, style.dotSize, style.dotSize));
    painter.setFont(VeskTheme::systemFont(style.points, QFont::DemiBold));
    painter.setPen(textColour);
    const qreal textLeft = left + style.dotSize + style.gap;
    painter.drawText(QRectF(textLeft, box.top(), std::max(0.0, box.right() - textLeft), box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title(channel));
    painter.restore();
}

}  // namespace DonationViewParts

DonationButton::DonationButton(Look look, const QString& symbol, const QString& text, qreal points,
                               QFont::Weight weight, QMarginsF padding, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_symbol(symbol)
    , m_points(points)
    , m_weight(weight)
    , m_padding(padding)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // The panel keeps the keyboard in its search field.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

QFont DonationButton::labelFont() const
{
    return VeskTheme::systemFont(m_points, m_weight);
}

qreal DonationButton::symbolSide() const
{
    return m_symbol.isEmpty() ? 0 : SymbolGlyphs::pixelSizeForPoints(m_points);
}

qreal DonationButton::spacing() const
{
    if (m_symbol.isEmpty() || text().isEmpty())
        return 0;
    return m_look == Look::prominent ? 5 : 3;
}

QSize DonationButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const qreal contentHeight = std::max(symbolSide(), text().isEmpty() ? 0 : metrics.height());
    const qreal width = m_padding.left() + symbolSide() + spacing() + textWidth + m_padding.right();
    const qreal height = m_padding.top() + contentHeight + m_padding.bottom();
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void DonationButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DonationButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DonationButton::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());

    QColor ground;
    QColor label;
    QPainterPath shape;
    switch (m_look) {
    case Look::capsule:
        ground = VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme), isDown() ? 0.18 : m_hovered ? 0.13 : 0.09);
        label = VeskTheme::primaryLabel(scheme);
        shape.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        break;
    case Look::glassSquare:
        ground = QColor::fromRgbF(1, 1, 1, isDown() ? 0.36f : m_hovered ? 0.3f : 0.22f);
        label = Qt::white;
        shape = continuousRoundedRect(bounds, 4);
        break;
    case Look::prominent:
        ground = VeskTheme::systemPink(scheme);
        if (isDown())
            ground = ground.darker(115);
        else if (m_hovered)
            ground = ground.lighter(108);
        label = Qt::white;
        shape = continuousRoundedRect(bounds, 6);
        break;
    }
    painter.fillPath(shape, ground);

    const QRectF content = bounds.marginsRemoved(m_padding);
    const QFontMetricsF metrics(labelFont());
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const qreal width = symbolSide() + spacing() + textWidth;
    qreal x = content.center().x() - width / 2;
    if (!m_symbol.isEmpty()) {
        const qreal side = symbolSide();
        SymbolGlyphs::paint(painter, QRectF(x, content.center().y() - side / 2, side, side), m_symbol, label);
        x += side + spacing();
    }
    if (!text().isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(label);
        painter.drawText(QRectF(x, content.top(), std::max(0.0, content.right() - x + 1), content.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

}  // namespace tessarine

namespace tessarine {

DonationSymbolLabel::DonationSymbolLabel(const QString& symbol, const QString& text, qreal points,
                                         QFont::Weight weight, std::function<QColor(ColorScheme)> colour,
                                         QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_text(text)
    , m_points(points)
    , m_weight(weight)
    , m_colour(std::move(colour))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

QColor DonationSymbolLabel::colour() const
{
    return m_colour(Appearance::shared().colorScheme());
}

QSize DonationSymbolLabel::sizeHint() const
{
    const QFontMetricsF metrics(VeskTheme::systemFont(m_points, m_weight));
    const qreal side = SymbolGlyphs::pixelSizeForPoints(m_points);
    return QSize(int(std::ceil(side + 5 + metrics.horizontalAdvance(m_text))),
                 int(std::ceil(std::max(side, metrics.height()))));
}

void DonationSymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = colour();
    const qreal side = SymbolGlyphs::pixelSizeForPoints(m_points);
    SymbolGlyphs::paint(painter, QRectF(0, (height() - side) / 2, side, side), m_symbol, ink);
    painter.setFont(VeskTheme::systemFont(m_points, m_weight));
    painter.setPen(ink);
    painter.drawText(QRectF(side + 5, 0, std::max(0.0, width() - side - 5), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

}  // namespace tessarine
