#pragma once

#include "app/views/history/DeckCardContent.h"
#include "app/views/history/DeckCardLook.h"
#include "app/views/theme/VeskTheme.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace tessarine {

/// Paints the cards of the deck. Keeps the blurred shadow images it has made, so a
/// card's shadow is blurred once per card size. Main thread.
class DeckCardPainter final {
public:
    static constexpr qreal cornerRadius = 14;

    /// `shadowCapacity`: how many blurred shadow images are kept.
    explicit DeckCardPainter(int shadowCapacity = 8);

    /// The card's face (fill, header, body and footer, clipped to its rounded shape),
    /// without border, shadow or scale: what stays the same while a card only moves.
    static QPixmap renderFace(const QSize& size, qreal devicePixelRatio, const DeckCardContent& content,
                              ColorScheme scheme);
    /// Paints a card into `card` (its unscaled rectangle) from its face: shadow, the
    /// face and the border, scaled about the centre.
    void paint(QPainter& painter, const QRectF& card, const QPixmap& face, const DeckCardLook& look,
               ColorScheme scheme);
    /// The same, rendering the face first.
    void paint(QPainter& painter, const QRectF& card, const DeckCardContent& content, const DeckCardLook& look,
               ColorScheme scheme);

    /// The lines of text the body of a card of `cardSize` shows: as many as fit (at
    /// most seven), the last ending in "…" when more text follows; none for a body
    /// that shows a picture or a swatch.
    static QStringList bodyLines(const QSizeF& cardSize, const DeckCardContent& content);

private:
    static void paintFace(QPainter& painter, const QRectF& card, const DeckCardContent& content, ColorScheme scheme);

    void paintShadow(QPainter& painter, const QRectF& card, const QColor& color, qreal blur, qreal dy, qreal weight);

    QCache<QString, QImage> m_shadows;
};

}  // namespace tessarine
