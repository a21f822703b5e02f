#pragma once

#include "app/keys/PanelKeyTranslator.h"
#include "core/models/HotKeyCombo.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace tessarine {

class AppStore;
class SettingsServices;

/// Records a global hot key: shows the current combination; a click starts recording;
/// the next key press with Shift, Control, Alt or Super (read as ⌘) becomes the new
/// combination. While recording, the keyboard is grabbed, every key press of the program
/// is taken here and both global hot keys are released, so that a combination grabbed by
/// them or by another program reaches the recorder. A click elsewhere, the window hidden or
/// left, Escape and every key recorded or refused end a recording. Main thread.
class ShortcutRecorderButton final : public QWidget {
    Q_OBJECT
public:
    /// Reads the combination being edited.
    using ComboGetter = std::function<HotKeyCombo()>;
    /// Writes a new combination (through the coordinator's settings).
    using ComboSetter = std::function<void(const HotKeyCombo&)>;
    /// Why a combination may not be taken; none when it may.
    using ComboCheck = std::function<std::optional<QString>(const HotKeyCombo&)>;

    static inline const QString recordingText = QStringLiteral("按下新组合键…");
    static inline const QString conflictHelp = QStringLiteral("该组合键已被其他程序占用，无法注册为全局快捷键");
    static inline const QString unknownKeyMessage = QStringLiteral("该按键不能用作全局快捷键，请换一个按键");

    /// `combo` and `setCombo` are the binding to the combination, shown again whenever the
    /// settings of `store` change; `services` hold back the global hot keys during a
    /// recording and name physical keys.
    ShortcutRecorderButton(AppStore& store, SettingsServices& services, ComboGetter combo, ComboSetter setCombo,
                           QWidget* parent = nullptr);
    ~ShortcutRecorderButton() override;

    /// A further test before a combination is written (the other hot key's, say).
    void setComboCheck(ComboCheck check) { m_check = std::move(check); }

    bool isRecording() const { return m_isRecording; }
    /// Whether another program holds the last combination pressed.
    bool conflictWarning() const { return m_conflictWarning; }
    /// What went wrong with the last key pressed while recording; empty when nothing did.
    const QString& message() const { return m_message; }

    void startRecording();
    void stopRecording();

    QPushButton& button() const { return *m_button; }
    /// The button's colour while it records, under its white prompt.
    static QColor recordingFill();
    QLabel& warningSymbol() const { return *m_warning; }

Q_SIGNALS:
    void recordingChanged(bool recording);
    void messageChanged(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void handleKeyPress(const QKeyEvent& event);
    void setMessage(const QString& message);
    void refresh();

    QPointer<SettingsServices> m_services;
    ComboGetter m_combo;
    ComboSetter m_setCombo;
    ComboCheck m_check;
    PanelKeyTranslator m_translator;
    QLabel* m_warning = nullptr;
    QPushButton* m_button = nullptr;
    bool m_isRecording = false;
    bool m_conflictWarning = false;
    QString m_message;
};

}  // namespace tessarine
