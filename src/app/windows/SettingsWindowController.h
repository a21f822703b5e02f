#pragma once

#include "app/coordinator/WindowHosts.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace tessarine {

class AppStore;

/// The settings window: an ordinary titled window, 640 × 500, not resizable. It is
/// built once and only shown and hidden, so its view keeps its state. Main thread.
class SettingsWindowController final : public SettingsWindowHost {
    Q_OBJECT
public:
    static inline const QString windowTitle = QStringLiteral("Tessarine 偏好设置");

    /// Builds the window, centred and not shown.
    explicit SettingsWindowController(AppStore& store, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    QWidget& window() const { return *m_window; }

    void showWindowAndActivate() override;

private:
    void centre();

    QPointer<AppStore> m_store;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace tessarine
