#pragma once

#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QCache>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace tessarine {

/// Border, shadow and scale of a card for its selected and hovered weights (0 to 1;
/// in between while the card animates from one state to the other).
struct DeckCardLook {
    QColor border;
    qreal borderWidth = 1;
    /// Weight of the selected shadow (brand indigo, larger); the rest is the plain one.
    qreal selectedShadowWeight = 0;
    qreal scale = 1;

    static DeckCardLook forWeights(qreal selected, qreal hovered, ColorScheme scheme);
};

/// What one card shows, worked out before painting; the widget tests read it.
struct DeckCardContent {
    ClipboardItemKind kind = ClipboardItemKind::text;
    QString kindName;
    QString relativeTime;
    /// "key.fill", "pin.fill" or none.
    std::optional<QString> markerSymbol;
    /// The key that pastes the card ("Ctrl+1" to "Ctrl+9"); none from the tenth card on.
    std::optional<QString> shortcutBadge;
    std::optional<QString> sourceAppName;
    /// The byte size of an image, the character count (" 字符") of anything else.
    QString sizeText;
    bool showsOCRLabel = false;
    /// The body: text for text-like kinds, the colour text for colours, the summary
    /// title for an image without a decodable thumbnail.
    QString bodyText;
    /// Colour items: the swatch colour (system blue when the text does not parse).
    QColor swatchColor;
    /// Image items: whether the thumbnail is decoded (drawn), under way (nothing drawn
    /// yet) or failed or missing (the summary title is drawn instead).
    ItemThumbnailCache::State thumbnailState = ItemThumbnailCache::State::failed;
    QImage thumbnail;
    QIcon appIcon;

    /// Everything but the icon and the thumbnail, from the item and its position.
    static DeckCardContent forItem(const ClipboardItemRecord& item, int index, const QString& relativeTime,
                                   ColorScheme scheme);
};

/// Paints the cards of the deck. Keeps the blurred shadow images it has made, so a
/// card's shadow is blurred once per card size. Main thread.
class DeckCardPainter final {
public:
    static constexpr qreal cornerRadius = 14;

    DeckCardPainter();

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

private:
    static void paintFace(QPainter& painter, const QRectF& card, const DeckCardContent& content, ColorScheme scheme);

    void paintShadow(QPainter& painter, const QRectF& card, const QColor& color, qreal blur, qreal dy,
                     qreal weight);

    QCache<QString, QImage> m_shadows;
};

}  // namespace tessarine
