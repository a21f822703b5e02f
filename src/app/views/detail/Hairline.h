#pragma once

#include <QWidget>

namespace tessarine {

/// A hairline band: one point of the hairline colour, across or down.
class Hairline final : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessarine
