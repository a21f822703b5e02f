#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QLabel>

namespace tessarine {

/// A few lines of plain text in a small window of its own, drawn as the panel's other
/// popovers are: the panel backdrop inside a rounded window edge. A click outside
/// closes it. Main thread.
class ExplanationPopup final : public QLabel {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 12;
    static constexpr int width = 360;
    /// The space between the popup and what it explains.
    static constexpr int gap = 6;

    explicit ExplanationPopup(QWidget* parent = nullptr);

    void applyAppearance(ColorScheme scheme);
    /// Shows `text` above `anchor`, its right edge on the anchor's, or below it where the
    /// screen has no room above; never over the anchor.
    void openBeside(QWidget* anchor, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ColorScheme m_scheme = ColorScheme::light;
};

}  // namespace tessarine
