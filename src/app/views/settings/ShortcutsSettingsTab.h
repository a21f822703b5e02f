#pragma once

#include "core/models/HotKeyCombo.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace tessarine {

class AppStore;
class SettingsBindings;
class SettingsServices;
class ShortcutRecorderButton;

/// The "快捷键" tab: the recorders of the two global hot keys, with a conflict between them
/// refused, and the legend of the panel's own keys. Main thread.
class ShortcutsSettingsTab final : public QWidget {
    Q_OBJECT
public:
    ShortcutsSettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                         QWidget* parent = nullptr);

    ShortcutRecorderButton& panelRecorder() const { return *m_panelRecorder; }
    ShortcutRecorderButton& stackRecorder() const { return *m_stackRecorder; }

private:
    std::optional<QString> hotKeyProblem(const HotKeyCombo& combo, bool forPanel) const;

    AppStore& m_store;
    SettingsBindings& m_bindings;
    ShortcutRecorderButton* m_panelRecorder = nullptr;
    ShortcutRecorderButton* m_stackRecorder = nullptr;
    QLabel* m_hotKeyMessage = nullptr;
};

}  // namespace tessarine
