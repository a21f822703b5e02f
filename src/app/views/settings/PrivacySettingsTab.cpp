#include "app/views/settings/PrivacySettingsTab.h"

#include "app/coordinator/AppStore.h"
#include "core/capture/ClipboardMonitor.h"
#include "app/views/settings/ExcludedApplicationsEditor.h"
#include "app/views/settings/SettingsBindings.h"
#include "app/views/settings/SettingsForm.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kStatusSymbolPixels = 20;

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

}  // namespace

PrivacySettingsTab::PrivacySettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                                       QWidget* parent)
    : QWidget(parent), m_store(store), m_bindings(bindings)
{
    auto* tabLayout = new QVBoxLayout(this);
    tabLayout->setContentsMargins(0, 0, 0, 0);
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
    credentials->addRow(m_bindings.toggle(QStringLiteral("autoCollectCredentials"),
                                          QStringLiteral("自动识别账号、密码与密钥并归入「账号密码」标签"),
                                          &AppSettings::autoCollectCredentials));
    credentials->addRow(m_bindings.unavailableToggle(
        QStringLiteral("hideFromScreenSharing"), QStringLiteral("屏幕共享与录屏时自动隐藏剪贴板窗口"),
        &AppSettings::hideFromScreenSharing,
        QStringLiteral("此桌面（X11）无法让窗口躲开屏幕共享与录屏，开关不起作用；已保存的值保持不变。")));
    credentials->addRow(m_bindings.toggle(QStringLiteral("skipDetectedSecrets"),
                                          QStringLiteral("严格跳过疑似私钥 / API Token 及机密剪贴板（不记录任何凭证）"),
                                          &AppSettings::skipDetectedSecrets));
    credentials->addRow(SettingsForm::noteLabel(QStringLiteral(
        "开启自动归档后，复制的中英文账号密码组合、高复杂度密码、API Token 以及来自 KeePassXC / 1Password / "
        "Bitwarden 等密码管理器的凭证将自动收入「账号密码」标签并免于过期清理。")));
    page->addSection(credentials);

    auto* excluded = new SettingsSection(QStringLiteral("忽略的应用黑名单（不记录来自这些应用的复制）"));
    m_excluded = new ExcludedApplicationsEditor(m_store, services);
    excluded->addRow(m_excluded);
    page->addSection(excluded);
    tabLayout->addWidget(page);
    refreshStatusRows();
}

void PrivacySettingsTab::refreshStatusRows()
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    if (m_store.isAccessibilityGranted()) {
        setSymbol(*m_accessibilitySymbol, "checkmark.seal.fill"_sym, VeskTheme::systemGreen(scheme));
        m_accessibilityCaption->setText(QStringLiteral("已可用，支持一键直接粘贴回目标窗口"));
        m_accessibilityCaption->setToolTip(QString());
    } else {
        setSymbol(*m_accessibilitySymbol, "exclamationmark.triangle.fill"_sym, VeskTheme::systemOrange(scheme));
        m_accessibilityCaption->setText(QStringLiteral("X 服务器未提供 XTest 扩展，将自动降级为仅复制到剪贴板"));
        m_accessibilityCaption->setToolTip(
            QStringLiteral("此桌面没有辅助功能授权面板：直接粘贴需要 X 服务器启用 XTest 扩展（多数桌面默认启用）。"));
    }
    if (m_store.pasteboardPermissionStatus() == PasteboardPermissionStatus::denied)
        setSymbol(*m_pasteboardSymbol, "xmark.octagon.fill"_sym, VeskTheme::systemRed(scheme));
    else
        setSymbol(*m_pasteboardSymbol, "checkmark.shield.fill"_sym, VeskTheme::systemGreen(scheme));
}

}  // namespace tessarine
