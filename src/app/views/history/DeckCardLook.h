#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QColor>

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

}  // namespace tessarine
