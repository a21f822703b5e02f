#include "app/views/settings/ShortcutsSettingsTab.h"

#include "app/coordinator/AppStore.h"
#include "app/views/settings/SettingsBindings.h"
#include "app/views/settings/SettingsForm.h"
#include "app/views/settings/ShortcutRecorderButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarine {

namespace {

const QString kSameAsOtherHotKey = QStringLiteral("%1 已用作另一个全局快捷键，未保存");

}  // namespace

ShortcutsSettingsTab::ShortcutsSettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                                           QWidget* parent)
    : QWidget(parent), m_store(store), m_bindings(bindings)
{
    auto* tabLayout = new QVBoxLayout(this);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* page = new SettingsFormPage;

    auto* global = new SettingsSection(QStringLiteral("全局呼出快捷键（X11 全局按键抓取）"));
    m_panelRecorder = new ShortcutRecorderButton(
        m_store, services, [this] { return m_store.settings().togglePanelHotKey; },
        [this](const HotKeyCombo& combo) { m_bindings.write([&](AppSettings& s) { s.togglePanelHotKey = combo; }); });
    m_panelRecorder->setObjectName(QStringLiteral("panelRecorder"));
    m_panelRecorder->setComboCheck([this](const HotKeyCombo& combo) { return hotKeyProblem(combo, true); });
    m_stackRecorder = new ShortcutRecorderButton(
        m_store, services, [this] { return m_store.settings().toggleStackHotKey; },
        [this](const HotKeyCombo& combo) { m_bindings.write([&](AppSettings& s) { s.toggleStackHotKey = combo; }); });
    m_stackRecorder->setObjectName(QStringLiteral("stackRecorder"));
    m_stackRecorder->setComboCheck([this](const HotKeyCombo& combo) { return hotKeyProblem(combo, false); });
    global->addRow(SettingsForm::titledRow(QStringLiteral("呼出 / 隐藏主剪贴板面板"),
                                           QStringLiteral("随时不抢焦点打开搜索与预览窗口"), m_panelRecorder));
    global->addRow(SettingsForm::titledRow(QStringLiteral("开启 / 关闭连续粘贴栈 (Paste Stack)"),
                                           QStringLiteral("开启后依次复制多项内容，逐条顺序出栈粘贴"),
                                           m_stackRecorder));
    m_hotKeyMessage = SettingsForm::messageLabel();
    m_hotKeyMessage->setObjectName(QStringLiteral("hotKeyMessage"));
    global->addRow(m_hotKeyMessage);
    m_hotKeyMessage->hide();
    for (ShortcutRecorderButton* recorder : {m_panelRecorder, m_stackRecorder}) {
        connect(recorder, &ShortcutRecorderButton::messageChanged, this,
                [this](const QString& message) { SettingsForm::showMessage(*m_hotKeyMessage, message); });
        connect(recorder, &ShortcutRecorderButton::recordingChanged, this, [this](bool recording) {
            if (recording)
                SettingsForm::showMessage(*m_hotKeyMessage, QString());
        });
    }
    page->addSection(global);

    // Inside the panel ⌘ is the Control key and ⌥ is Alt.
    auto* legend = new SettingsSection(QStringLiteral("面板内效率热键说明"));
    const QList<std::pair<QString, QString>> keys = {
        {QStringLiteral("直接粘贴当前选中项"), QStringLiteral("Enter")},
        {QStringLiteral("净化为纯文本无格式粘贴"), QStringLiteral("Shift+Enter / Alt+Enter")},
        {QStringLiteral("仅复制到系统剪贴板"), QStringLiteral("Ctrl+Enter")},
        {QStringLiteral("快速粘贴前 9 条记录"), QStringLiteral("Ctrl+1 … Ctrl+9")},
        {QStringLiteral("切换双栏速览 / 底部横向卡片布局"), QStringLiteral("Ctrl+L")},
        {QStringLiteral("固定 / 取消固定条目"), QStringLiteral("Ctrl+P")},
        {QStringLiteral("推入连续粘贴栈"), QStringLiteral("Ctrl+S")},
    };
    for (const auto& [description, keyText] : keys) {
        auto* value = new QLabel(keyText);
        value->setObjectName(QStringLiteral("keyLegendValue"));
        SettingsForm::useSecondaryColour(*value);
        legend->addRow(SettingsForm::labelledRow(description, value));
    }
    page->addSection(legend);
    tabLayout->addWidget(page);
}

std::optional<QString> ShortcutsSettingsTab::hotKeyProblem(const HotKeyCombo& combo, bool forPanel) const
{
    const AppSettings& settings = m_store.settings();
    const HotKeyCombo& other = forPanel ? settings.toggleStackHotKey : settings.togglePanelHotKey;
    // Both on one combination: only the first registered would ever run.
    if (combo == other)
        return kSameAsOtherHotKey.arg(combo.linuxDisplayString());
    return std::nullopt;
}

}  // namespace tessarine
