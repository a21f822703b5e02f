#pragma once

#include <QWidget>

namespace tessarine {

/// Stand-in content of the settings window until the settings view arrives.
class SettingsPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPlaceholder(const QString& title, QWidget* parent = nullptr);
};

}  // namespace tessarine
