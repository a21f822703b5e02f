#include "app/views/panel/PermissionBannerView.h"

#include "app/coordinator/AppStore.h"
#include "core/capture/ClipboardMonitor.h"
#include "app/views/panel/ExplanationPopup.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tessarine {

namespace {

// Pasteboard access needs no permission on X11; these two banners show only if the
// coordinator ever reports otherwise.
const QString kPasteboardDeniedMessage =
    QStringLiteral("系统剪贴板读取权限已被禁止，请在系统设置中设为「始终允许」以正常记录历史。");
const QString kAskEveryTimeMessage =
    QStringLiteral("建议在「从其他 App 粘贴」权限中将 Tessarine 设为「始终允许」，避免系统频繁弹窗询问。");
// Direct paste on X11 needs the XTest extension, not a permission: the banner says
// what is missing and its button explains instead of opening a settings pane.
const QString kDirectPasteMessage =
    QStringLiteral("当前显示服务器不支持模拟按键（XTest）：回车执行「复制到剪贴板」，请在原窗口按 Ctrl+V 粘贴。");
const QString kDirectPasteAction = QStringLiteral("了解原因");
const QString kDirectPasteExplanation =
    QStringLiteral("自动粘贴回原窗口靠 X 服务器的 XTest 扩展模拟按下 Ctrl+V。当前 X 服务器没有提供这项扩展，"
                   "Linux 上也没有可以授予的权限，因此回车只会把条目复制到剪贴板。在提供 XTest 的 X 会话中运行时，"
                   "Tessarine 会自动恢复直接粘贴。");

}  // namespace

PermissionBannerView::PermissionBannerView(AppStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_card(new QWidget(this)),
      m_symbol(new SymbolView(m_card)),
      m_message(new QLabel(m_card)),
      m_action(new PaintedButton(m_card)),
      m_dismiss(new PaintedButton(m_card)),
      m_explanation(new ExplanationPopup(this))
{
    m_message->setFont(VeskTheme::systemFont(11.5));
    m_message->setTextFormat(Qt::PlainText);
    // One line; a longer message is cut at the end.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_dismiss->setToolTip(QStringLiteral("暂时收起提示"));

    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_message, 1, Qt::AlignVCenter);
    row->addWidget(m_action, 0, Qt::AlignVCenter);
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 7, 12, 2);
    outer->addWidget(m_card);

    connect(m_action, &QAbstractButton::clicked, this, &PermissionBannerView::runAction);
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] {
        m_dismissedAccessibilityHint = true;
        startDismissal();
        refresh();
    });
    m_dismissal.setStartValue(1.0);
    m_dismissal.setEndValue(0.0);
    m_dismissal.setDuration(kDismissalMs);
    m_dismissal.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_dismissal, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal left = value.toReal();
        setMaximumHeight(int(std::lround(m_heightBeforeDismissal * left)));
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
            fade->setOpacity(left);
    });
    connect(&m_dismissal, &QVariantAnimation::finished, this, [this] {
        endDismissal();
        refresh();
    });
    for (auto signal : {&AppStore::pasteboardPermissionStatusChanged, &AppStore::settingsChanged,
                        &AppStore::isAccessibilityGrantedChanged})
        connect(&store, signal, this, &PermissionBannerView::refresh);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &PermissionBannerView::refresh);
    refresh();
}

void PermissionBannerView::refresh()
{
    if (!m_store)
        return;
    const AppStore& store = *m_store;
    const ColorScheme scheme = Appearance::shared().colorScheme();
    if (store.pasteboardPermissionStatus() == PasteboardPermissionStatus::denied)
        m_banner = Banner::pasteboardDenied;
    else if (store.pasteboardPermissionStatus() == PasteboardPermissionStatus::askEveryTime)
        m_banner = Banner::pasteboardAskEveryTime;
    else if (store.settings().enableDirectPaste && !store.isAccessibilityGranted() && !m_dismissedAccessibilityHint)
        m_banner = Banner::accessibility;
    else
        m_banner = Banner::none;

    if (isDismissing()) {
        // The dismissed banner fades out and hides when done; any other banner shows at once.
        if (m_banner == Banner::none)
            return;
        m_dismissal.stop();
        endDismissal();
    }
    setVisible(m_banner != Banner::none);
    if (m_banner == Banner::none) {
        m_explanation->hide();
        return;
    }
    QString symbol;
    QString message;
    QString action;
    switch (m_banner) {
    case Banner::pasteboardDenied:
        m_tint = VeskTheme::systemRed(scheme);
        symbol = "exclamationmark.shield.fill"_sym;
        message = kPasteboardDeniedMessage;
        action = QStringLiteral("打开隐私设置");
        break;
    case Banner::pasteboardAskEveryTime:
        m_tint = VeskTheme::brandIndigo();
        symbol = "lock.shield.fill"_sym;
        message = kAskEveryTimeMessage;
        action = QStringLiteral("设为始终允许");
        break;
    case Banner::accessibility:
    case Banner::none:
        m_tint = VeskTheme::systemOrange(scheme);
        symbol = "bolt.horizontal.circle.fill"_sym;
        message = kDirectPasteMessage;
        action = kDirectPasteAction;
        break;
    }
    m_symbol->setSymbol(symbol, 13, m_tint);
    m_message->setText(message);
    m_message->setToolTip(message);
    VeskTheme::setTextColor(m_message, VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme), 0.88));

    // A small bordered button carrying the tint.
    ButtonFace actionFace;
    actionFace.title = action;
    actionFace.titleFont = VeskTheme::systemFont(11, QFont::Medium);
    actionFace.padding = QMarginsF(8, 3, 8, 3);
    actionFace.cornerRadius = 5;
    actionFace.fill = VeskTheme::withOpacity(m_tint, 0.2);
    actionFace.foreground = m_tint;
    m_action->setFace(actionFace);

    ButtonFace dismissFace;
    dismissFace.symbol = "xmark"_sym;
    dismissFace.symbolPoints = 10;
    dismissFace.padding = QMarginsF(4, 4, 4, 4);
    dismissFace.foreground = VeskTheme::secondaryLabel(scheme);
    m_dismiss->setFace(dismissFace);
    m_dismiss->setVisible(m_banner == Banner::accessibility);

    m_explanation->applyAppearance(scheme);
    update();
}

void PermissionBannerView::runAction()
{
    if (!m_store)
        return;
    switch (m_banner) {
    case Banner::pasteboardDenied:
    case Banner::pasteboardAskEveryTime:
        m_store->monitor().openPasteboardPrivacySettings();
        break;
    case Banner::accessibility:
        m_explanation->openBeside(m_action, kDirectPasteExplanation);
        break;
    case Banner::none:
        break;
    }
}

void PermissionBannerView::startDismissal()
{
    if (!isVisible())
        return;
    m_heightBeforeDismissal = height();
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    m_dismissal.start();
}

void PermissionBannerView::endDismissal()
{
    setGraphicsEffect(nullptr);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void PermissionBannerView::paintEvent(QPaintEvent*)
{
    if (m_banner == Banner::none && !isDismissing())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Appearance::shared().colorScheme() == ColorScheme::dark;
    const QRectF card(m_card->geometry());
    painter.fillPath(continuousRoundedRect(card, 9), VeskTheme::withOpacity(m_tint, dark ? 0.13 : 0.09));
    painter.strokePath(continuousRoundedOutline(card, 9, 0.5), QPen(VeskTheme::withOpacity(m_tint, 0.25), 1));
}

}  // namespace tessarine
