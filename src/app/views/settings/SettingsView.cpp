#include "app/views/settings/SettingsView.h"

#include "app/brand/BrandAssetLoader.h"
#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/DeferredRefresh.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/settings/ExcludedApplicationsEditor.h"
#include "app/views/settings/SettingsForm.h"
#include "app/views/settings/ShortcutRecorderButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kPadding = 16;
constexpr int kTabIconPixels = 16;
constexpr int kStatusSymbolPixels = 20;
constexpr int kLogoPoints = 54;
constexpr qreal kLogoRadius = 12;

const QString kUnavailableHere = QStringLiteral("此桌面（X11）不提供此功能，开关不起作用；已保存的值保持不变。");
const QString kLoginFailed = QStringLiteral("无法更改「登录时启动」：自动启动项未能写入或删除。");
const QString kClearQuestion = QStringLiteral("清空所有未固定的剪贴板历史？");
const QString kClearDetail = QStringLiteral("已固定与归属钉板的条目会保留；其余历史记录将被删除，且无法恢复。");
const QString kSameAsOtherHotKey = QStringLiteral("%1 已用作另一个全局快捷键，未保存");

QLabel* symbolLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(kStatusSymbolPixels, kStatusSymbolPixels);
    return label;
}

void setSymbol(QLabel& label, const QString& name, const QColor& colour)
{
    label.setPixmap(SymbolGlyphs::icon(name, colour, kStatusSymbolPixels).pixmap(kStatusSymbolPixels));
    label.setProperty("symbolName", name);
}

// A one-point line in the hairline colour of the current appearance.
class HairlineDivider final : public QWidget {
public:
    explicit HairlineDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), VeskTheme::hairlineColor(Appearance::shared().colorScheme()));
    }
};

QString groupedNumber(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

// The logo clipped to a continuous rounded square.
QPixmap roundedLogo(const QImage& image, qreal devicePixelRatio)
{
    const int side = qRound(kLogoPoints * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(continuousRoundedRect(QRectF(0, 0, side, side), kLogoRadius * devicePixelRatio));
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace

SettingsView::SettingsView(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_launchAtLogin(store.isLaunchAtLoginEnabled())
{
    setFixedSize(viewWidth, viewHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(false);
    m_tabs->addTab(buildGeneralTab(), QStringLiteral("通用"));
    m_tabs->addTab(buildShortcutsTab(), QStringLiteral("快捷键"));
    m_tabs->addTab(buildPrivacyTab(), QStringLiteral("隐私与权限"));
    m_tabs->addTab(buildStorageTab(), QStringLiteral("存储与清理"));
    m_tabs->addTab(buildAboutTab(), QStringLiteral("赞赏与关于"));
    layout->addWidget(m_tabs);

    // Every capture reports the clipboard status and the counts: a put-away window shows them
    // when it comes back.
    auto* statusRows = new DeferredRefresh(*this, [this] { refreshStatusRows(); });
    auto* statistics = new DeferredRefresh(*this, [this] { refreshStatistics(); });
    connect(&store, &AppStore::settingsChanged, this, &SettingsView::refreshFromSettings);
    connect(&store, &AppStore::isAccessibilityGrantedChanged, statusRows, &DeferredRefresh::request);
    connect(&store, &AppStore::pasteboardPermissionStatusChanged, statusRows, &DeferredRefresh::request);
    connect(&store, &AppStore::storageStatsChanged, statistics, &DeferredRefresh::request);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The figures may be computed on demand; the tab asks for them when it shows.
        if (index == int(Tab::storage))
            m_store.refreshStorageStats();
    });
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &SettingsView::applyAppearance);

    refreshFromSettings();
    refreshStatusRows();
    refreshStatistics();
    applyAppearance();
}

SettingsView::~SettingsView() = default;

void SettingsView::showTab(Tab tab)
{
    m_tabs->setCurrentIndex(int(tab));
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_store.refreshStorageStats();
    m_launchAtLogin = m_store.isLaunchAtLoginEnabled();
    const QSignalBlocker blocker(m_loginToggle);
    m_loginToggle->setChecked(m_launchAtLogin);
    // The keyboard starts on the tab bar, so the arrow keys switch tabs at once.
    m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
}

// MARK: Tabs

QWidget* SettingsView::buildGeneralTab()
{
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
    connect(m_layoutGroup, &QButtonGroup::idClicked, this, [this](int id) {
        writeSetting([id](AppSettings& s) { s.layoutMode = PanelLayoutMode(id); });
    });
    panel->addRow(SettingsForm::labelledRow(QStringLiteral("主面板默认布局"), segments));
    panel->addRow(boundToggle(QStringLiteral("enableDirectPaste"),
                              QStringLiteral("直接粘贴到当前活跃应用（需 X 服务器支持 XTest 合成按键）"),
                              &AppSettings::enableDirectPaste));
    panel->addRow(boundToggle(QStringLiteral("defaultPlainTextPaste"),
                              QStringLiteral("默认剔除富文本样式（始终以纯文本粘贴）"),
                              &AppSettings::defaultPlainTextPaste));
    panel->addRow(boundToggle(QStringLiteral("playSoundEffects"), QStringLiteral("复制时播放清脆提示音"),
                              &AppSettings::playSoundEffects));
    page->addSection(panel);

    auto* smart = new SettingsSection(QStringLiteral("智能增强与系统集成"));
    smart->addRow(boundToggle(QStringLiteral("enableImageOCR"),
                              QStringLiteral("对剪贴板截图执行本地离线 Tesseract OCR 文字识别（支持搜图中文字）"),
                              &AppSettings::enableImageOCR));
    smart->addRow(unavailableToggle(QStringLiteral("ignoreRemoteUniversalClipboard"),
                                    QStringLiteral("忽略来自其他设备的通用剪贴板"),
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
    return page;
}

QWidget* SettingsView::buildShortcutsTab()
{
    auto* page = new SettingsFormPage;

    auto* global = new SettingsSection(QStringLiteral("全局呼出快捷键（X11 全局按键抓取，⌘ 即 Super 键）"));
    m_panelRecorder = new ShortcutRecorderButton(
        m_store, [this] { return m_store.settings().togglePanelHotKey; },
        [this](const HotKeyCombo& combo) { writeSetting([&](AppSettings& s) { s.togglePanelHotKey = combo; }); });
    m_panelRecorder->setObjectName(QStringLiteral("panelRecorder"));
    m_panelRecorder->setComboCheck([this](const HotKeyCombo& combo) { return hotKeyProblem(combo, true); });
    m_stackRecorder = new ShortcutRecorderButton(
        m_store, [this] { return m_store.settings().toggleStackHotKey; },
        [this](const HotKeyCombo& combo) { writeSetting([&](AppSettings& s) { s.toggleStackHotKey = combo; }); });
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
        {QStringLiteral("直接粘贴当前选中项"), QStringLiteral("↩ Return")},
        {QStringLiteral("净化为纯文本无格式粘贴"), QStringLiteral("⇧↩ / Alt+↩")},
        {QStringLiteral("仅复制到系统剪贴板"), QStringLiteral("Ctrl+↩")},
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
    return page;
}

QWidget* SettingsView::buildPrivacyTab()
{
    auto* page = new SettingsFormPage;

    auto* status = new SettingsSection(QStringLiteral("系统权限状态"));
    auto statusRow = [](QLabel*& symbol, const QString& title, QLabel*& caption, const QString& objectName) {
        auto* row = new QWidget;
        row->setObjectName(objectName);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        symbol = symbolLabel(row);
        layout->addWidget(symbol, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLabel = new QLabel(title, row);
        titleLabel->setWordWrap(true);
        texts->addWidget(titleLabel);
        caption = SettingsForm::noteLabel(QString());
        caption->setParent(row);
        texts->addWidget(caption);
        layout->addLayout(texts, 1);
        return row;
    };
    status->addRow(statusRow(m_accessibilitySymbol, QStringLiteral("合成按键（XTest，用于自动注入 Ctrl+V 直接粘贴）"),
                             m_accessibilityCaption, QStringLiteral("accessibilityRow")));
    QLabel* pasteboardCaption = nullptr;
    QWidget* pasteboard = statusRow(m_pasteboardSymbol, QStringLiteral("剪贴板访问控制"), pasteboardCaption,
                                    QStringLiteral("pasteboardRow"));
    pasteboardCaption->setText(QStringLiteral("X11 桌面不限制程序读取剪贴板，无需授权"));
    pasteboard->setEnabled(false);
    pasteboard->setToolTip(QStringLiteral("此桌面不提供剪贴板访问权限控制，也没有对应的系统设置。"));
    status->addRow(pasteboard);
    page->addSection(status);

    auto* credentials = new SettingsSection(QStringLiteral("账号密码归档与防窥保护"));
    credentials->addRow(boundToggle(QStringLiteral("autoCollectCredentials"),
                                    QStringLiteral("自动识别账号、密码与密钥并归入「账号密码」标签"),
                                    &AppSettings::autoCollectCredentials));
    credentials->addRow(unavailableToggle(
        QStringLiteral("hideFromScreenSharing"), QStringLiteral("屏幕共享与录屏时自动隐藏剪贴板窗口"),
        &AppSettings::hideFromScreenSharing,
        QStringLiteral("此桌面（X11）无法让窗口躲开屏幕共享与录屏，开关不起作用；已保存的值保持不变。")));
    credentials->addRow(boundToggle(QStringLiteral("skipDetectedSecrets"),
                                    QStringLiteral("严格跳过疑似私钥 / API Token 及机密剪贴板（不记录任何凭证）"),
                                    &AppSettings::skipDetectedSecrets));
    credentials->addRow(SettingsForm::noteLabel(QStringLiteral(
        "开启自动归档后，复制的中英文账号密码组合、高复杂度密码、API Token 以及来自 KeePassXC / 1Password / "
        "Bitwarden 等密码管理器的凭证将自动收入「账号密码」标签并免于过期清理。")));
    page->addSection(credentials);

    auto* excluded = new SettingsSection(QStringLiteral("忽略的应用黑名单（不记录来自这些应用的复制）"));
    m_excluded = new ExcludedApplicationsEditor(m_store);
    excluded->addRow(m_excluded);
    page->addSection(excluded);
    return page;
}

QWidget* SettingsView::buildStorageTab()
{
    auto* page = new SettingsFormPage;

    auto* retention = new SettingsSection(QStringLiteral("自动保留策略（已固定与归属钉板的条目永久保留）"));
    m_countPicker = boundPicker(QStringLiteral("maxHistoryCount"),
                                {{QStringLiteral("500 条"), 500},
                                 {QStringLiteral("2,000 条（推荐）"), 2000},
                                 {QStringLiteral("5,000 条"), 5000},
                                 {QStringLiteral("10,000 条"), 10000}},
                                &AppSettings::maxHistoryCount, QStringLiteral("条"));
    m_daysPicker = boundPicker(QStringLiteral("retentionDays"),
                               {{QStringLiteral("7 天"), 7},
                                {QStringLiteral("30 天"), 30},
                                {QStringLiteral("90 天（推荐）"), 90},
                                {QStringLiteral("365 天"), 365}},
                               &AppSettings::retentionDays, QStringLiteral("天"));
    retention->addRow(SettingsForm::labelledRow(QStringLiteral("最大历史条目数量"), m_countPicker));
    retention->addRow(SettingsForm::labelledRow(QStringLiteral("自动清理过期天数"), m_daysPicker));
    m_retentionMessage = SettingsForm::messageLabel();
    m_retentionMessage->setObjectName(QStringLiteral("retentionMessage"));
    retention->addRow(m_retentionMessage);
    m_retentionMessage->hide();
    page->addSection(retention);

    auto* figures = new SettingsSection(QStringLiteral("当前冷热分离存储统计"));
    auto value = [](const QString& objectName) {
        auto* label = new QLabel;
        label->setObjectName(objectName);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SettingsForm::useSecondaryColour(*label);
        return label;
    };
    m_totalValue = value(QStringLiteral("totalItems"));
    m_sqliteValue = value(QStringLiteral("sqliteFileBytes"));
    m_blobValue = value(QStringLiteral("externalBlobBytes"));
    figures->addRow(SettingsForm::labelledRow(QStringLiteral("历史记录总数"), m_totalValue));
    figures->addRow(SettingsForm::labelledRow(QStringLiteral("SQLite + FTS5 索引库体积"), m_sqliteValue));
    figures->addRow(SettingsForm::labelledRow(QStringLiteral("外部大文件对象池 (Blobs)"), m_blobValue));

    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    auto* prune = new QPushButton(QStringLiteral("立即执行过期裁剪与孤儿文件回收"), buttons);
    prune->setObjectName(QStringLiteral("pruneNow"));
    prune->setAutoDefault(false);
    buttonLayout->addWidget(prune);
    buttonLayout->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("清空所有未固定历史"), buttons);
    clear->setObjectName(QStringLiteral("clearUnpinned"));
    clear->setAutoDefault(false);
    clear->setProperty("settingsColour", QStringLiteral("destructive"));
    buttonLayout->addWidget(clear);
    connect(prune, &QPushButton::clicked, this, &SettingsView::pruneNow);
    connect(clear, &QPushButton::clicked, this, &SettingsView::requestClearUnpinnedHistory);
    figures->addRow(buttons);
    page->addSection(figures);
    return page;
}

QWidget* SettingsView::buildAboutTab()
{
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 8, 18, 0);
    header->setSpacing(12);
    m_logo = new QLabel(content);
    m_logo->setObjectName(QStringLiteral("appLogo"));
    m_logo->setFixedSize(kLogoPoints, kLogoPoints);
    header->addWidget(m_logo, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    auto* name = new QLabel(QStringLiteral("Tessarine"), content);
    name->setFont(VeskTheme::systemFont(18, QFont::Bold));
    names->addWidget(name);
    auto* version = new QLabel(QStringLiteral("版本 1.0.0 · 极速原生剪贴板、代码净化与离线 OCR 管理工具"), content);
    version->setFont(VeskTheme::systemFont(12));
    SettingsForm::useSecondaryColour(*version);
    names->addWidget(version);
    header->addLayout(names);
    header->addStretch(1);
    column->addLayout(header);

    m_showcaseSlot = new QWidget(content);
    m_showcaseSlot->setObjectName(QStringLiteral("donationShowcaseSlot"));
    auto* slotLayout = new QVBoxLayout(m_showcaseSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // Without a dismiss callback: completing the donation here closes nothing.
    slotLayout->addWidget(new DonationFullShowcaseView(m_store, {}, m_showcaseSlot));
    column->addWidget(m_showcaseSlot);

    auto* divider = new HairlineDivider(content);
    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(18, 0, 18, 0);
    dividerRow->addWidget(divider);
    column->addLayout(dividerRow);

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(18, 0, 18, 12);
    footer->setSpacing(10);
    auto* donated = new QCheckBox(QStringLiteral("已赞赏（在主面板隐藏首张赞赏二维码卡片）"), content);
    donated->setObjectName(QStringLiteral("hasCompletedDonation"));
    donated->setFont(VeskTheme::systemFont(12.5, QFont::Medium));
    donated->setChecked(m_store.settings().hasCompletedDonation);
    m_toggles.append({donated, &AppSettings::hasCompletedDonation});
    connect(donated, &QCheckBox::toggled, this, [this](bool on) {
        // The setting only: no toast and no change of the selection.
        writeSetting([on](AppSettings& s) { s.hasCompletedDonation = on; });
    });
    footer->addWidget(donated);
    auto* qrRow = new QHBoxLayout;
    qrRow->setSpacing(10);
    for (DonationPaymentChannel channel : allDonationPaymentChannels) {
        const QString title = channel == DonationPaymentChannel::wechat ? QStringLiteral("更换微信收款码图片…")
                                                                        : QStringLiteral("更换支付宝收款码图片…");
        auto* button = new QPushButton(title, content);
        button->setObjectName(QStringLiteral("replaceQR.") + rawValue(channel));
        button->setAutoDefault(false);
        button->setFont(VeskTheme::systemFont(11));
        connect(button, &QPushButton::clicked, this, [this, channel] { importCustomQRImage(channel); });
        qrRow->addWidget(button);
    }
    auto* note = new QLabel(QStringLiteral("公开发布打包时替换 resources/donation/wechat_qr.png 与 alipay_qr.png 即可内置"),
                            content);
    note->setFont(VeskTheme::systemFont(10.5));
    note->setWordWrap(true);
    SettingsForm::useSecondaryColour(*note);
    qrRow->addWidget(note, 1);
    footer->addLayout(qrRow);
    column->addLayout(footer);
    column->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}

// MARK: Bindings

QCheckBox* SettingsView::boundToggle(const QString& objectName, const QString& text, bool AppSettings::*field)
{
    auto* toggle = new QCheckBox(text);
    toggle->setObjectName(objectName);
    toggle->setChecked(m_store.settings().*field);
    m_toggles.append({toggle, field});
    connect(toggle, &QCheckBox::toggled, this,
            [this, field](bool on) { writeSetting([field, on](AppSettings& s) { s.*field = on; }); });
    return toggle;
}

QCheckBox* SettingsView::unavailableToggle(const QString& objectName, const QString& text,
                                           bool AppSettings::*field, const QString& help)
{
    auto* toggle = new QCheckBox(text);
    toggle->setObjectName(objectName);
    toggle->setChecked(m_store.settings().*field);
    toggle->setEnabled(false);
    toggle->setToolTip(help);
    // Shown for what is stored; never written from here.
    m_toggles.append({toggle, field});
    return toggle;
}

QComboBox* SettingsView::boundPicker(const QString& objectName, const QList<std::pair<QString, qint64>>& options,
                                     qint64 AppSettings::*field, const QString& unit)
{
    auto* picker = new QComboBox;
    picker->setObjectName(objectName);
    // A stored value shown as an extra entry widens the box instead of being cut.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& [text, value] : options)
        picker->addItem(text, value);
    picker->setProperty("optionCount", options.size());
    picker->setProperty("unit", unit);
    m_pickers.append({picker, field});
    connect(picker, &QComboBox::activated, this, [this, picker, field](int index) {
        const qint64 value = picker->itemData(index).toLongLong();
        if (index >= picker->property("optionCount").toInt())
            return;  // the stored value shown as it is
        writeSetting([field, value](AppSettings& s) { s.*field = value; });
    });
    return picker;
}

void SettingsView::writeSetting(const std::function<void(AppSettings&)>& change)
{
    AppSettings settings = m_store.settings();
    change(settings);
    m_store.setSettings(settings);
}

void SettingsView::setLaunchAtLoginFromUser(bool enabled)
{
    if (m_store.setLaunchAtLoginEnabled(enabled))
        m_launchAtLogin = m_store.isLaunchAtLoginEnabled();
    // On a refusal the switch springs back to what it showed.
    const QSignalBlocker blocker(m_loginToggle);
    m_loginToggle->setChecked(m_launchAtLogin);
}

void SettingsView::refreshFromSettings()
{
    const AppSettings& settings = m_store.settings();
    for (const auto& [toggle, field] : m_toggles) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(settings.*field);
    }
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
    refreshPickers();
}

void SettingsView::refreshPickers()
{
    const AppSettings& settings = m_store.settings();
    for (const auto& [picker, field] : m_pickers) {
        const QSignalBlocker blocker(picker);
        const int optionCount = picker->property("optionCount").toInt();
        while (picker->count() > optionCount)
            picker->removeItem(picker->count() - 1);
        const qint64 stored = settings.*field;
        int index = picker->findData(stored);
        if (index < 0) {
            // A value from elsewhere (an older version, a hand edit) is shown, not replaced.
            picker->addItem(QStringLiteral("%1 %2（当前值）").arg(groupedNumber(stored), picker->property("unit").toString()),
                            stored);
            index = picker->count() - 1;
        }
        picker->setCurrentIndex(index);
    }
    refreshRetentionMessage();
}

std::optional<QString> SettingsView::retentionProblem() const
{
    const AppSettings& settings = m_store.settings();
    if (settings.maxHistoryCount < minimumHistoryCount || settings.maxHistoryCount > maximumHistoryCount)
        return QStringLiteral("已保存的最大历史条目数量 %1 超出范围（%2–%3 条），请重新选择。")
            .arg(groupedNumber(settings.maxHistoryCount), groupedNumber(minimumHistoryCount),
                 groupedNumber(maximumHistoryCount));
    if (settings.retentionDays < minimumRetentionDays || settings.retentionDays > maximumRetentionDays)
        return QStringLiteral("已保存的自动清理天数 %1 超出范围（%2–%3 天），请重新选择。")
            .arg(groupedNumber(settings.retentionDays), groupedNumber(minimumRetentionDays),
                 groupedNumber(maximumRetentionDays));
    return std::nullopt;
}

void SettingsView::refreshRetentionMessage()
{
    SettingsForm::showMessage(*m_retentionMessage, retentionProblem().value_or(QString()));
}

void SettingsView::importCustomQRImage(DonationPaymentChannel channel)
{
    DonationQRImport::importCustomQRImage(m_store, channel, window(), m_chooseImage);
}

void SettingsView::pruneNow()
{
    if (const auto problem = retentionProblem()) {
        SettingsForm::showMessage(*m_retentionMessage, *problem + QStringLiteral("在此之前不执行裁剪。"));
        return;
    }
    m_store.pruneHistoryNow();
}

void SettingsView::requestClearUnpinnedHistory()
{
    if (m_clearConfirmation) {
        m_clearConfirmation->raise();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, kClearQuestion, kClearQuestion, QMessageBox::NoButton, this);
    box->setInformativeText(kClearDetail);
    QPushButton* confirm = box->addButton(QStringLiteral("清空"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmClear"));
    QPushButton* cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* clicked) {
        if (clicked == confirm)
            m_store.clearUnpinnedHistory();
    });
    m_clearConfirmation = box;
    box->open();
}

std::optional<QString> SettingsView::hotKeyProblem(const HotKeyCombo& combo, bool forPanel) const
{
    const AppSettings& settings = m_store.settings();
    const HotKeyCombo& other = forPanel ? settings.toggleStackHotKey : settings.togglePanelHotKey;
    // Both on one combination: only the first registered would ever run.
    if (combo == other)
        return kSameAsOtherHotKey.arg(combo.displayString());
    return std::nullopt;
}

// MARK: Status and figures

void SettingsView::refreshStatusRows()
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    if (m_store.isAccessibilityGranted()) {
        setSymbol(*m_accessibilitySymbol, "checkmark.seal.fill"_sym, VeskTheme::systemGreen(scheme));
        m_accessibilityCaption->setText(QStringLiteral("已可用，支持一键直接粘贴回目标窗口"));
        m_accessibilityCaption->setToolTip(QString());
    } else {
        setSymbol(*m_accessibilitySymbol, "exclamationmark.triangle.fill"_sym, VeskTheme::systemOrange(scheme));
        m_accessibilityCaption->setText(
            QStringLiteral("X 服务器未提供 XTest 扩展，将自动降级为仅复制到剪贴板"));
        m_accessibilityCaption->setToolTip(
            QStringLiteral("此桌面没有辅助功能授权面板：直接粘贴需要 X 服务器启用 XTest 扩展（多数桌面默认启用）。"));
    }
    if (m_store.pasteboardPermissionStatus() == PasteboardPermissionStatus::denied)
        setSymbol(*m_pasteboardSymbol, "xmark.octagon.fill"_sym, VeskTheme::systemRed(scheme));
    else
        setSymbol(*m_pasteboardSymbol, "checkmark.shield.fill"_sym, VeskTheme::systemGreen(scheme));
}

void SettingsView::refreshStatistics()
{
    const StorageStats& stats = m_store.storageStats();
    m_totalValue->setText(QString::number(stats.totalItems) + QStringLiteral(" 条（含 ")
                          + QString::number(stats.pinnedItems) + QStringLiteral(" 条已固定）"));
    m_sqliteValue->setText(formatFileByteCount(stats.sqliteFileBytes));
    m_blobValue->setText(formatFileByteCount(stats.externalBlobBytes));
}

void SettingsView::applyAppearance()
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const QColor tabIconColour = VeskTheme::secondaryLabel(scheme);
    const QStringList symbols = {"gearshape"_sym, "command"_sym, "hand.raised.shield"_sym, "internaldrive"_sym,
                                 "heart.fill"_sym};
    for (int index = 0; index < symbols.size(); ++index)
        m_tabs->setTabIcon(index, SymbolGlyphs::icon(symbols.at(index), tabIconColour, kTabIconPixels));

    for (QWidget* widget : findChildren<QWidget*>()) {
        const QString role = widget->property("settingsColour").toString();
        if (role.isEmpty())
            continue;
        QPalette palette = widget->palette();
        QColor colour;
        if (role == QStringLiteral("secondary"))
            colour = VeskTheme::secondaryLabel(scheme);
        else if (role == QStringLiteral("warning"))
            colour = VeskTheme::systemOrange(scheme).darker(scheme == ColorScheme::light ? 130 : 100);
        else if (role == QStringLiteral("destructive"))
            colour = VeskTheme::systemRed(scheme);
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::ButtonText, colour);
        widget->setPalette(palette);
    }

    const std::optional<QImage> logo = BrandAssetLoader::appLogoImage();
    if (logo)
        m_logo->setPixmap(roundedLogo(*logo, devicePixelRatioF()));
    m_logo->setVisible(logo.has_value());
    refreshStatusRows();
}

}  // namespace tessarine
