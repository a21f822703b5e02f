#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessarine {

/// A rounded card: fill, optional inner border, its content laid out inside. Its drop
/// shadow falls outside its own rectangle, so the ShadowedColumn it sits in paints it.
class DetailCard final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal radius = 12;
        std::function<QColor(ColorScheme)> fill;
        bool border = true;
        /// Shadow opacity in the dark and the light appearance; none when both are 0.
        qreal shadowDark = 0;
        qreal shadowLight = 0;
        qreal shadowBlur = 0;
        qreal shadowY = 0;
        /// A shadow of this colour instead of black (the colour swatch's glow).
        std::optional<QColor> shadowColour{};
        /// An edge line of its own instead of the hairline border (the swatch's light edge).
        std::optional<QColor> edgeColour{};
        qreal edgeWidth = 1;
    };
    explicit DetailCard(Look look, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }
    /// The shadow colour in `scheme`; fully clear for none.
    QColor shadowColour(ColorScheme scheme) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

}  // namespace tessarine
