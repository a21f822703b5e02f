#pragma once

#include <QIcon>
#include <QWidget>

namespace tessarine {

/// The 30 × 30 application-icon tile.
class AppIconBadge final : public QWidget {
    Q_OBJECT
public:
    AppIconBadge(QIcon icon, QWidget* parent = nullptr);
    const QIcon& icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

}  // namespace tessarine
