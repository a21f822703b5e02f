#pragma once

#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

namespace tessarine {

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

}  // namespace tessarine
