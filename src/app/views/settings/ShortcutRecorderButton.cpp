#include "app/views/settings/ShortcutRecorderButton.h"

#include "app/coordinator/AppStore.h"
#include "app/coordinator/SettingsServices.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/KeyCodes.h"
#include "core/system/GlobalHotKeyManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tessarine {

namespace {

constexpr int kSpacing = 6;
constexpr int kMinimumLabelWidth = 105;
constexpr qreal kLabelPoints = 12;
constexpr int kWarningPixels = 16;

// Keys that only modify others; pressing one alone never ends a recording.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_Direction_L:
    case Qt::Key_Direction_R:
        return true;
    default:
        return false;
    }
}

constexpr Qt::KeyboardModifiers kComboModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

ShortcutRecorderButton::ShortcutRecorderButton(AppStore& store, SettingsServices& services, ComboGetter combo,
                                               ComboSetter setCombo, QWidget* parent)
    : QWidget(parent),
      m_services(&services),
      m_combo(std::move(combo)),
      m_setCombo(std::move(setCombo)),
      m_translator(QGuiApplication::platformName() == QStringLiteral("xcb"),
                   [&services](quint32 nativeKey) { return services.keyCodeForNativeKey(nativeKey); })
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);

    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("conflictWarning"));
    m_warning->setToolTip(conflictHelp);
    m_warning->setFixedSize(kWarningPixels, kWarningPixels);
    m_warning->hide();
    layout->addWidget(m_warning, 0, Qt::AlignVCenter);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("recorderButton"));
    m_button->setFont(VeskTheme::monospacedFont(kLabelPoints, QFont::DemiBold));
    m_button->setMinimumWidth(kMinimumLabelWidth);
    m_button->setAutoDefault(false);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);

    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_isRecording)
            stopRecording();
        else
            startRecording();
    });
    connect(&store, &AppStore::settingsChanged, this, &ShortcutRecorderButton::refresh);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &ShortcutRecorderButton::refresh);
    refresh();
}

ShortcutRecorderButton::~ShortcutRecorderButton()
{
    stopRecording();
}

void ShortcutRecorderButton::startRecording()
{
    if (m_isRecording)
        return;
    m_isRecording = true;
    setMessage(QString());
    // The grabs of the two hot keys would keep their combinations from ever arriving here.
    if (m_services)
        m_services->suspendGlobalHotKeys();
    qApp->installEventFilter(this);
    // Another program's grab would take its combination before it reached this window;
    // while the keyboard is ours, every key comes here.
    grabKeyboard();
    refresh();
    Q_EMIT recordingChanged(true);
}

void ShortcutRecorderButton::stopRecording()
{
    if (!m_isRecording)
        return;
    m_isRecording = false;
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    qApp->removeEventFilter(this);
    if (m_services)
        m_services->resumeGlobalHotKeys();
    refresh();
    Q_EMIT recordingChanged(false);
}

bool ShortcutRecorderButton::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_isRecording || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claim the key so no shortcut of any window runs; the key press follows.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handleKeyPress(static_cast<const QKeyEvent&>(*event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click elsewhere gives the keyboard back; the click itself goes on.
        if (watched != m_button)
            stopRecording();
        return false;
    case QEvent::WindowDeactivate:
        // The user went to another window: the keyboard must follow.
        if (watched == window())
            stopRecording();
        return false;
    default:
        return false;
    }
}

void ShortcutRecorderButton::handleKeyPress(const QKeyEvent& event)
{
    const std::optional<quint32> keyCode = m_translator.keyCode(event);
    if (event.key() == Qt::Key_Escape || keyCode == KeyCode::escape) {
        stopRecording();
        return;
    }
    if (isModifierKey(event.key()))
        return;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & kComboModifiers;
    if (modifiers == Qt::NoModifier)
        return;
    if (!keyCode) {
        setMessage(unknownKeyMessage);
        return;
    }

    const HotKeyCombo combo{*keyCode, GlobalHotKeyManager::carbonModifiers(modifiers)};
    // A trial grab: another program holding the combination keeps ours from working.
    m_conflictWarning = GlobalHotKeyManager::hasSystemConflict(combo);
    if (m_conflictWarning) {
        setMessage(QStringLiteral("%1 已被其他程序占用，未保存；原快捷键 %2 保持不变")
                       .arg(combo.linuxDisplayString(), m_combo().linuxDisplayString()));
    } else if (const std::optional<QString> problem = m_check ? m_check(combo) : std::nullopt) {
        setMessage(*problem);
    } else {
        setMessage(QString());
        m_setCombo(combo);
    }
    stopRecording();
}

void ShortcutRecorderButton::hideEvent(QHideEvent* event)
{
    // Another settings tab, or the window closed: the keys belong to their widgets again.
    stopRecording();
    QWidget::hideEvent(event);
}

void ShortcutRecorderButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void ShortcutRecorderButton::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged(m_message);
}

void ShortcutRecorderButton::refresh()
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    m_button->setText(m_isRecording ? recordingText : m_combo().linuxDisplayString());
    QPalette palette;  // no role of its own: everything else follows the window
    if (m_isRecording) {
        palette.setColor(QPalette::Button, VeskTheme::controlAccent());
        palette.setColor(QPalette::ButtonText, Qt::white);
    }
    m_button->setPalette(palette);
    m_warning->setPixmap(
        SymbolGlyphs::icon("exclamationmark.triangle.fill"_sym, VeskTheme::systemOrange(scheme), kWarningPixels)
            .pixmap(kWarningPixels, kWarningPixels));
    m_warning->setVisible(m_conflictWarning);
}

}  // namespace tessarine
