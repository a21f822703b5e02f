#pragma once

#include <QWidget>

namespace tessarine {

/// The inspector bodies' content: paints the shadows of the cards inside it, under them.
class ShadowedColumn final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessarine
