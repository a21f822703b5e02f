#include "app/views/history/DeckCardPainter.h"

#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarine {

namespace {

constexpr qreal kHeaderPadH = 11;
constexpr qreal kHeaderPadV = 8;
constexpr qreal kHeaderSpacing = 7;
constexpr qreal kIconTile = 22;
constexpr qreal kIconSize = 16;
constexpr qreal kBodyPad = 11;
constexpr qreal kFooterPadH = 11;
constexpr qreal kFooterPadBottom = 8;
constexpr qreal kFooterSpacing = 6;
constexpr qreal kBodyLineSpacing = 2;
constexpr int kBodyMaxLines = 7;

QFont cardFont(qreal points, QFont::Weight weight, bool monospaced = false)
{
    return ListLayoutStyle::font(points, weight, monospaced);
}

/// Three box blurs of all four channels approximate a Gaussian of `sigma`.
void blurImage(QImage& image, qreal sigma)
{
    if (sigma <= 0.1)
        return;
    const int radius = std::max(1, int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0) / 2.0)));
    const int width = image.width();
    const int height = image.height();
    std::vector<int> line(size_t(std::max(width, height)) * 4);
    // Raw rows: scanLine() per pixel would check for sharing every time.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto pass = [&](bool horizontal) {
        const int count = horizontal ? width : height;
        const int lines = horizontal ? height : width;
        const int window = 2 * radius + 1;
        for (int l = 0; l < lines; ++l) {
            const auto pixel = [&](int i) -> uchar* {
                return horizontal ? bits + qsizetype(l) * stride + i * 4 : bits + qsizetype(i) * stride + l * 4;
            };
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 4; ++c)
                    line[size_t(i) * 4 + c] = pixel(i)[c];
            int sums[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int at = std::clamp(k, 0, count - 1);
                for (int c = 0; c < 4; ++c)
                    sums[c] += (k >= 0 && k < count) ? line[size_t(at) * 4 + c] : 0;
            }
            for (int i = 0; i < count; ++i) {
                uchar* out = pixel(i);
                for (int c = 0; c < 4; ++c)
                    out[c] = uchar(sums[c] / window);
                const int leaving = i - radius;
                const int entering = i + radius + 1;
                for (int c = 0; c < 4; ++c) {
                    if (leaving >= 0)
                        sums[c] -= line[size_t(leaving) * 4 + c];
                    if (entering < count)
                        sums[c] += line[size_t(entering) * 4 + c];
                }
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

/// How many lines of `font` (with `extraSpacing` between them) fit into `height`; at least one.
int fittingLines(qreal height, const QFont& font, qreal extraSpacing)
{
    const qreal lineHeight = QFontMetricsF(font).height() + extraSpacing;
    return std::max(1, int((height + extraSpacing) / lineHeight));
}

/// `text` wrapped to `width`, at most `maxLines` lines; when text remains after the
/// last one, that line ends in an ellipsis.
QStringList wrappedLines(const QString& original, const QFont& font, qreal width, int maxLines)
{
    if (width <= 0 || maxLines <= 0 || original.isEmpty())
        return {};
    // Line breaks of the text start new lines (the layout only breaks at separators).
    QString text = original;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    bool more = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines) {
            // An empty last line (the text ended in a break) is nothing more to show.
            more = line.textLength() > 0;
            break;
        }
        QString piece = text.mid(line.textStart(), line.textLength());
        while (piece.endsWith(QChar::LineSeparator) || piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();

    // A break at the very end starts no line of its own.
    while (!more && !lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (more && !lines.isEmpty()) {
        // The last line keeps its own text and says that more follows.
        QString last = lines.takeLast();
        while (last.endsWith(QLatin1Char(' ')))
            last.chop(1);
        lines.append(QFontMetricsF(font).elidedText(last + QChar(0x2026), Qt::ElideRight, width));
    }
    return lines;
}

void drawLines(QPainter& painter, const QRectF& box, const QStringList& lines, const QFont& font, qreal extraSpacing)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    qreal y = box.top();
    for (const QString& line : lines) {
        painter.drawText(QPointF(box.left(), y + metrics.ascent()), line);
        y += metrics.height() + extraSpacing;
    }
}

/// The font of a card's body text for an item of `kind`.
QFont bodyFont(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::code:
        return cardFont(11, QFont::Normal, true);
    case ClipboardItemKind::image:
        return cardFont(12, QFont::Normal);
    default:
        return cardFont(12.2, QFont::Normal);
    }
}

/// The body: everything between the header and the footer, padded.
QRectF bodyRect(const QRectF& card)
{
    const qreal textStack = QFontMetricsF(cardFont(11.5, QFont::Bold)).height() + 0.5
        + QFontMetricsF(cardFont(9.5, QFont::Normal)).height();
    const qreal top = card.top() + std::max(kIconTile, textStack) + 2 * kHeaderPadV;
    const qreal footerContent = std::max({QFontMetricsF(cardFont(10, QFont::Medium)).height(),
                                          QFontMetricsF(cardFont(10, QFont::Normal)).height(),
                                          QFontMetricsF(cardFont(9.5, QFont::DemiBold)).height()});
    const qreal bottom = card.bottom() - kFooterPadBottom - footerContent;
    return QRectF(card.left(), top, card.width(), bottom - top).adjusted(kBodyPad, kBodyPad, -kBodyPad, -kBodyPad);
}

/// Whether the card's body shows `content.bodyText` as wrapped lines.
bool bodyIsText(const DeckCardContent& content)
{
    if (content.kind == ClipboardItemKind::color)
        return false;
    return content.kind != ClipboardItemKind::image || content.thumbnailState == ItemThumbnailCache::State::failed;
}

}  // namespace

DeckCardPainter::DeckCardPainter(int shadowCapacity) : m_shadows(shadowCapacity) {}

void DeckCardPainter::paintShadow(QPainter& painter, const QRectF& card, const QColor& color, qreal blur, qreal dy,
                                  qreal weight)
{
    if (weight <= 0.001 || color.alphaF() <= 0)
        return;
    const int pad = int(std::ceil(blur * 1.5)) + 2;
    const QSize shape = card.size().toSize();
    const QString key = QStringLiteral("%1x%2/%3/%4").arg(shape.width()).arg(shape.height()).arg(blur).arg(color.rgb());
    QImage image;
    if (const QImage* cached = m_shadows.object(key)) {
        image = *cached;
    } else {
        image = QImage(shape + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(continuousRoundedRect(QRectF(pad, pad, shape.width(), shape.height()), cornerRadius),
                       QColor(color.red(), color.green(), color.blue()));
        }
        blurImage(image, blur / 2.0);
        // The cache deletes what it cannot hold, so the shared copy made here is what gets painted.
        m_shadows.insert(key, new QImage(image));
    }
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF() * weight);
    painter.drawImage(card.topLeft() + QPointF(-pad, -pad + dy), image);
    painter.restore();
}

QPixmap DeckCardPainter::renderFace(const QSize& size, qreal devicePixelRatio, const DeckCardContent& content,
                                    ColorScheme scheme)
{
    QPixmap face(size * devicePixelRatio);
    face.setDevicePixelRatio(devicePixelRatio);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    paintFace(painter, QRectF(QPointF(0, 0), QSizeF(size)), content, scheme);
    return face;
}

void DeckCardPainter::paint(QPainter& painter, const QRectF& card, const QPixmap& face, const DeckCardLook& look,
                            ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    // The scale works about the card's centre and takes the shadow along.
    const QPointF centre = card.center();
    painter.translate(centre);
    painter.scale(look.scale, look.scale);
    painter.translate(-centre);

    const QColor plainShadow = QColor::fromRgbF(0, 0, 0, dark ? 0.3f : 0.07f);
    const QColor selectedShadow = VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.32 : 0.2);
    paintShadow(painter, card, plainShadow, 6, 2, 1.0 - look.selectedShadowWeight);
    paintShadow(painter, card, selectedShadow, 10, 4, look.selectedShadowWeight);

    painter.drawPixmap(card, face, QRectF(face.rect()));

    // The border lies inside the card's edge.
    const qreal inset = look.borderWidth / 2;
    painter.setPen(QPen(look.border, look.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(card.adjusted(inset, inset, -inset, -inset), cornerRadius - inset));
    painter.restore();
}

void DeckCardPainter::paint(QPainter& painter, const QRectF& card, const DeckCardContent& content,
                            const DeckCardLook& look, ColorScheme scheme)
{
    paint(painter, card, renderFace(card.size().toSize(), painter.device()->devicePixelRatioF(), content, scheme), look,
          scheme);
}

QStringList DeckCardPainter::bodyLines(const QSizeF& cardSize, const DeckCardContent& content)
{
    if (!bodyIsText(content))
        return {};
    const QRectF body = bodyRect(QRectF(QPointF(0, 0), cardSize));
    if (body.height() <= 0)
        return {};
    const QFont font = bodyFont(content.kind);
    const int lines = std::min(kBodyMaxLines, fittingLines(body.height(), font, kBodyLineSpacing));
    return wrappedLines(content.bodyText, font, body.width(), lines);
}

void DeckCardPainter::paintFace(QPainter& painter, const QRectF& card, const DeckCardContent& content,
                                ColorScheme scheme)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QPainterPath shape = continuousRoundedRect(card, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(card, VeskTheme::cardFill(scheme));

    // Header.
    const QFont nameFont = cardFont(11.5, QFont::Bold);
    const QFont timeFont = cardFont(9.5, QFont::Normal);
    const QFont badgeFont = cardFont(10, QFont::Bold, true);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF badgeMetrics(badgeFont);
    const qreal textStack = nameMetrics.height() + 0.5 + timeMetrics.height();
    const qreal headerContent = std::max(kIconTile, textStack);
    const QRectF header(card.left(), card.top(), card.width(), headerContent + 2 * kHeaderPadV);
    painter.fillRect(header, VeskTheme::cardHeaderGradient(content.kind, header));

    const qreal midY = header.center().y();
    const QRectF tile(header.left() + kHeaderPadH, midY - kIconTile / 2, kIconTile, kIconTile);
    painter.fillPath(continuousRoundedRect(tile, 5), QColor::fromRgbF(1, 1, 1, 0.22f));
    if (!content.appIcon.isNull()) {
        const QRectF iconBox(tile.center() - QPointF(kIconSize / 2, kIconSize / 2), QSizeF(kIconSize, kIconSize));
        content.appIcon.paint(&painter, iconBox.toRect());
    }

    qreal right = header.right() - kHeaderPadH;
    if (content.shortcutBadge) {
        const qreal width = badgeMetrics.horizontalAdvance(*content.shortcutBadge) + 11;
        const qreal height = badgeMetrics.height() + 4;
        const QRectF badge(right - width, midY - height / 2, width, height);
        painter.fillPath(continuousRoundedRect(badge, 4.5), QColor::fromRgbF(0, 0, 0, 0.2f));
        painter.setFont(badgeFont);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, *content.shortcutBadge);
        right = badge.left() - kHeaderSpacing;
    }
    if (content.markerSymbol) {
        const qreal side = SymbolGlyphs::pixelSizeForPoints(10);
        const QRectF box(right - side, midY - side / 2, side, side);
        SymbolGlyphs::paint(painter, box, *content.markerSymbol, Qt::white);
        right = box.left() - kHeaderSpacing;
    }
    const qreal textLeft = tile.right() + kHeaderSpacing;
    const qreal textWidth = std::max<qreal>(0, right - textLeft);
    const qreal textTop = midY - textStack / 2;
    painter.setPen(Qt::white);
    painter.setFont(nameFont);
    painter.drawText(QPointF(textLeft, textTop + nameMetrics.ascent()),
                     nameMetrics.elidedText(content.kindName, Qt::ElideRight, textWidth));
    painter.setFont(timeFont);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.86f));
    painter.drawText(QPointF(textLeft, textTop + nameMetrics.height() + 0.5 + timeMetrics.ascent()),
                     timeMetrics.elidedText(content.relativeTime, Qt::ElideRight, textWidth));

    // Footer, from the bottom edge up.
    const QFont appFont = cardFont(10, QFont::Medium);
    const QFont sizeFont = cardFont(10, QFont::Normal);
    const QFont dotFont = cardFont(13, QFont::Normal);
    const QFont ocrFont = cardFont(9.5, QFont::DemiBold);
    const QFontMetricsF appMetrics(appFont);
    const QFontMetricsF sizeMetrics(sizeFont);
    const QFontMetricsF dotMetrics(dotFont);
    const QFontMetricsF ocrMetrics(ocrFont);
    const qreal footerContent = std::max({appMetrics.height(), sizeMetrics.height(), ocrMetrics.height()});
    const QRectF footer(card.left() + kFooterPadH, card.bottom() - kFooterPadBottom - footerContent,
                        card.width() - 2 * kFooterPadH, footerContent);
    const qreal baseline = footer.center().y() + (sizeMetrics.ascent() - sizeMetrics.descent()) / 2;
    qreal footerRight = footer.right();
    if (content.showsOCRLabel) {
        const QString label = QStringLiteral("OCR");
        const qreal labelWidth = ocrMetrics.horizontalAdvance(label);
        const qreal glyph = SymbolGlyphs::pixelSizeForPoints(9.5);
        const qreal total = glyph + 3 + labelWidth;
        const qreal left = footerRight - total;
        SymbolGlyphs::paint(painter, QRectF(left, footer.center().y() - glyph / 2, glyph, glyph), "text.viewfinder"_sym,
                            VeskTheme::brandIndigo());
        painter.setFont(ocrFont);
        painter.setPen(VeskTheme::brandIndigo());
        painter.drawText(QPointF(left + glyph + 3, baseline), label);
        footerRight = left - kFooterSpacing;
    }
    const QColor secondary = VeskTheme::secondaryLabel(scheme);
    const qreal sizeWidth = sizeMetrics.horizontalAdvance(content.sizeText);
    qreal x = footer.left();
    if (content.sourceAppName) {
        const qreal dotWidth = dotMetrics.horizontalAdvance(QStringLiteral("·"));
        const qreal room = footerRight - x - 2 * kFooterSpacing - dotWidth - sizeWidth;
        const QString name = appMetrics.elidedText(*content.sourceAppName, Qt::ElideRight, std::max<qreal>(0, room));
        painter.setFont(appFont);
        painter.setPen(secondary);
        painter.drawText(QPointF(x, baseline), name);
        x += appMetrics.horizontalAdvance(name) + kFooterSpacing;
        painter.setFont(dotFont);
        painter.setPen(VeskTheme::tertiaryLabel(scheme));
        painter.drawText(QPointF(x, baseline), QStringLiteral("·"));
        x += dotWidth + kFooterSpacing;
    }
    painter.setFont(sizeFont);
    painter.setPen(secondary);
    painter.drawText(QPointF(x, baseline), content.sizeText);

    const QRectF body = bodyRect(card);
    const QColor bodyColor = VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme), 0.9);
    if (body.height() > 0) {
        switch (content.kind) {
        case ClipboardItemKind::image:
            if (content.thumbnailState == ItemThumbnailCache::State::ready && !content.thumbnail.isNull()) {
                const QSizeF fitted = QSizeF(content.thumbnail.size()).scaled(body.size(), Qt::KeepAspectRatio);
                const QRectF target(body.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
                painter.save();
                painter.setClipPath(continuousRoundedRect(target, 7), Qt::IntersectClip);
                painter.drawImage(target, content.thumbnail);
                painter.restore();
            } else if (content.thumbnailState == ItemThumbnailCache::State::failed) {
                painter.setPen(bodyColor);
                drawLines(painter, body, bodyLines(card.size(), content), bodyFont(content.kind), kBodyLineSpacing);
            }
            break;
        case ClipboardItemKind::color: {
            const QFont hexFont = cardFont(13, QFont::DemiBold, true);
            const QFontMetricsF hexMetrics(hexFont);
            const qreal labelHeight = hexMetrics.height();
            const QRectF swatch(body.left(), body.top(), body.width(),
                                std::max<qreal>(0, body.height() - 8 - labelHeight));
            const QPainterPath swatchShape = continuousRoundedRect(swatch, 9);
            painter.fillPath(swatchShape, content.swatchColor);
            painter.setPen(QPen(VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme), 0.12), 1));
            painter.drawPath(swatchShape);
            painter.setFont(hexFont);
            painter.setPen(bodyColor);
            const QRectF label(body.left(), swatch.bottom() + 8, body.width(), labelHeight);
            painter.drawText(label, Qt::AlignCenter,
                             hexMetrics.elidedText(content.bodyText, Qt::ElideRight, body.width()));
            break;
        }
        case ClipboardItemKind::code:
            painter.setPen(bodyColor);
            drawLines(painter, body, bodyLines(card.size(), content), bodyFont(content.kind), kBodyLineSpacing);
            break;
        default:
            painter.setPen(bodyColor);
            drawLines(painter, body, bodyLines(card.size(), content), bodyFont(content.kind), kBodyLineSpacing);
            break;
        }
    }
    painter.restore();  // the card clip
    painter.restore();
}

}  // namespace tessarine
