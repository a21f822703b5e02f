#include "app/windows/SettingsPlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessarine {

SettingsPlaceholder::SettingsPlaceholder(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    heading->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(heading, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addStretch(1);
}

}  // namespace tessarine
