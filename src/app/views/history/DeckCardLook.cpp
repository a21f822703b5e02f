#include "app/views/history/DeckCardLook.h"

namespace tessarine {

namespace {

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    const auto lerp = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

}  // namespace

DeckCardLook DeckCardLook::forWeights(qreal selected, qreal hovered, ColorScheme scheme)
{
    const QColor indigo = VeskTheme::brandIndigo();
    // Neither, then towards hovered, then towards selected (which wins over hovered).
    DeckCardLook look;
    look.border = mix(VeskTheme::hairlineColor(scheme), VeskTheme::withOpacity(indigo, 0.38), hovered);
    look.borderWidth = 1;
    look.scale = 1.0 + 0.006 * hovered;
    look.border = mix(look.border, indigo, selected);
    look.borderWidth = look.borderWidth + (2.2 - look.borderWidth) * selected;
    look.scale = look.scale + (1.018 - look.scale) * selected;
    look.selectedShadowWeight = selected;
    return look;
}

}  // namespace tessarine
