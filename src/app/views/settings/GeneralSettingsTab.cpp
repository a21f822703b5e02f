#include "app/views/settings/GeneralSettingsTab.h"

#include "app/coordinator/AppStore.h"
#include "app/coordinator/SettingsServices.h"
#include "app/views/settings/SettingsBindings.h"
#include "app/views/settings/SettingsForm.h"
#include "app/views/theme/VeskTheme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine {

namespace {

const QString kLoginFailed = QStringLiteral("无法更改「登录时启动」：自动启动项未能写入或删除。");

}  // namespace

GeneralSettingsTab::GeneralSettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                                       QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_services(services),
      m_bindings(bindings),
      m_launchAtLogin(services.isLaunchAtLoginEnabled())
{
    auto* tabLayout = new QVBoxLayout(this);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* page = new SettingsFormPage;

    auto* panel = new SettingsSection(QStringLiteral("面板形态与交互"));
    auto* segments = new QWidget;
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    m_layoutGroup = new QButtonGroup(this);
    m_layoutGroup->setExclusive(true);
    for (PanelLayoutMode mode : allPanelLayoutModes) {
        auto* segment = new QPushButton(displayName(mode), segments);
        segment->setObjectName(QStringLiteral("layout.") + rawValue(mode));
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        m_layoutGroup->addButton(segment, int(mode));
        segmentLayout->addWidget(segment);
    }
    connect(m_layoutGroup, &QButtonGroup::idClicked, this,
            [this](int id) { m_bindings.write([id](AppSettings& s) { s.layoutMode = PanelLayoutMode(id); }); });
    panel->addRow(SettingsForm::labelledRow(QStringLiteral("主面板默认布局"), segments));
    panel->addRow(m_bindings.toggle(QStringLiteral("enableDirectPaste"),
                                    QStringLiteral("直接粘贴到当前活跃应用（需 X 服务器支持 XTest 合成按键）"),
                                    &AppSettings::enableDirectPaste));
    panel->addRow(m_bindings.toggle(QStringLiteral("defaultPlainTextPaste"),
                                    QStringLiteral("默认剔除富文本样式（始终以纯文本粘贴）"),
                                    &AppSettings::defaultPlainTextPaste));
    panel->addRow(m_bindings.toggle(QStringLiteral("playSoundEffects"), QStringLiteral("复制时播放清脆提示音"),
                                    &AppSettings::playSoundEffects));
    page->addSection(panel);

    auto* smart = new SettingsSection(QStringLiteral("智能增强与系统集成"));
    smart->addRow(m_bindings.toggle(QStringLiteral("enableImageOCR"),
                                    QStringLiteral("对剪贴板截图执行本地离线 Tesseract OCR 文字识别（支持搜图中文字）"),
                                    &AppSettings::enableImageOCR));
    smart->addRow(m_bindings.unavailableToggle(
        QStringLiteral("ignoreRemoteUniversalClipboard"), QStringLiteral("忽略来自其他设备的通用剪贴板"),
        &AppSettings::ignoreRemoteUniversalClipboard,
        QStringLiteral("此桌面没有跨设备的通用剪贴板，开关不起作用；已保存的值保持不变。")));
    auto* login = new QWidget;
    auto* loginLayout = new QVBoxLayout(login);
    loginLayout->setContentsMargins(0, 0, 0, 0);
    m_loginToggle = new QCheckBox(QStringLiteral("登录桌面时自动在后台启动"), login);
    m_loginToggle->setObjectName(QStringLiteral("launchAtLogin"));
    m_loginToggle->setChecked(m_launchAtLogin);
    loginLayout->addWidget(m_loginToggle);
    QLabel* loginMessage = SettingsForm::messageLabel();
    loginMessage->setObjectName(QStringLiteral("loginMessage"));
    loginMessage->setParent(login);
    loginLayout->addWidget(loginMessage);
    connect(m_loginToggle, &QCheckBox::toggled, this, [this, loginMessage](bool enabled) {
        setLaunchAtLoginFromUser(enabled);
        SettingsForm::showMessage(*loginMessage, m_launchAtLogin == enabled ? QString() : kLoginFailed);
    });
    smart->addRow(login);
    page->addSection(smart);
    tabLayout->addWidget(page);
    connect(&store, &AppStore::settingsChanged, this, &GeneralSettingsTab::refreshLayoutPicker);
    refreshLayoutPicker();
}

void GeneralSettingsTab::readLoginItem()
{
    m_launchAtLogin = m_services.isLaunchAtLoginEnabled();
    const QSignalBlocker blocker(m_loginToggle);
    m_loginToggle->setChecked(m_launchAtLogin);
}

void GeneralSettingsTab::setLaunchAtLoginFromUser(bool enabled)
{
    if (m_services.setLaunchAtLoginEnabled(enabled))
        m_launchAtLogin = m_services.isLaunchAtLoginEnabled();
    // On a refusal the switch springs back to what it showed.
    const QSignalBlocker blocker(m_loginToggle);
    m_loginToggle->setChecked(m_launchAtLogin);
}

void GeneralSettingsTab::refreshLayoutPicker()
{
    const AppSettings& settings = m_store.settings();
    if (QAbstractButton* segment = m_layoutGroup->button(int(settings.layoutMode))) {
        const QSignalBlocker blocker(m_layoutGroup);
        segment->setChecked(true);
    }
    // The chosen segment carries the accent, as a segmented control shows it.
    for (QAbstractButton* segment : m_layoutGroup->buttons()) {
        QPalette palette;  // no role of its own: everything else follows the window
        if (segment->isChecked()) {
            palette.setColor(QPalette::Button, VeskTheme::controlAccent());
            palette.setColor(QPalette::ButtonText, Qt::white);
        }
        segment->setPalette(palette);
    }
}

}  // namespace tessarine
