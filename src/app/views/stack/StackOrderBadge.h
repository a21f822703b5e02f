#pragma once

#include <QAbstractButton>

namespace tessarine {

/// The capsule that shows the paste order ("顺序 FIFO" or "逆序 LIFO") and switches it.
class StackOrderBadge final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StackOrderBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessarine
