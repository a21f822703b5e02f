#include "app/views/panel/PanelStatusViews.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskChrome.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tessarine {

namespace {

ColorScheme currentScheme()
{
    return Appearance::shared().colorScheme();
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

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
const QString kDirectPasteExplanation = QStringLiteral(
    "自动粘贴回原窗口靠 X 服务器的 XTest 扩展模拟按下 Ctrl+V。当前 X 服务器没有提供这项扩展，"
    "Linux 上也没有可以授予的权限，因此回车只会把条目复制到剪贴板。在提供 XTest 的 X 会话中运行时，"
    "Tessarine 会自动恢复直接粘贴。");

const QString kEmptyHistoryTitle = QStringLiteral("暂无剪贴板记录");
const QString kEmptyHistorySubtitle = QStringLiteral("在任意应用中按 Ctrl+C 复制内容，这里会自动实时归档");
const QString kNoMatchTitle = QStringLiteral("未找到匹配的剪贴板条目");
const QString kNoMatchSubtitle = QStringLiteral("支持匹配正文字段、代码符号、来源应用名及图片内 OCR 文字");

// Inside the panel the design's Command key is Control.
const std::pair<const char16_t*, const char16_t*> kHints[] = {
    {u"↩", u"直接粘贴"},      {u"⇧↩", u"纯文本净化"}, {u"Ctrl+1-9", u"数字快粘"},
    {u"Ctrl+P", u"固定"},      {u"Ctrl+S", u"入粘贴栈"}, {u"Ctrl+L", u"切换布局"},
};

// X11 has no way to keep a window out of screen capture: the switch stays off and
// says so instead of claiming a protection.
const QString kScreenCaptureHelp =
    QStringLiteral("此桌面（X11）无法让窗口避开截屏、录屏与屏幕共享，面板始终可被截取；该设置仍会保存");

}  // namespace

// ---- PermissionBannerView

PermissionBannerView::PermissionBannerView(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_card(new QWidget(this))
    , m_symbol(new SymbolView(m_card))
    , m_message(new QLabel(m_card))
    , m_action(new PaintedButton(m_card))
    , m_dismiss(new PaintedButton(m_card))
    , m_explanation(new QLabel(this, Qt::Popup))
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

    m_explanation->setWordWrap(true);
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setMargin(10);
    m_explanation->setFixedWidth(360);
    m_explanation->setFont(VeskTheme::systemFont(12));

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
    const ColorScheme scheme = currentScheme();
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
    setTextColour(m_message, VeskTheme::withOpacity(VeskTheme::primaryLabel(scheme), 0.88));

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

    m_explanation->setPalette(VeskTheme::controlPalette(scheme));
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
        m_explanation->setText(kDirectPasteExplanation);
        m_explanation->adjustSize();
        m_explanation->move(m_action->mapToGlobal(QPoint(m_action->width() - m_explanation->width(),
                                                         m_action->height() + 6)));
        m_explanation->show();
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
    const bool dark = currentScheme() == ColorScheme::dark;
    const QRectF card(m_card->geometry());
    painter.fillPath(continuousRoundedRect(card, 9), VeskTheme::withOpacity(m_tint, dark ? 0.13 : 0.09));
    painter.strokePath(continuousRoundedOutline(card, 9, 0.5), QPen(VeskTheme::withOpacity(m_tint, 0.25), 1));
}

// ---- EmptyStateView

EmptyStateView::EmptyStateView(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_badge(new SymbolView(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    m_title->setFont(VeskTheme::systemFont(14, QFont::DemiBold));
    m_subtitle->setFont(VeskTheme::systemFont(12));
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch(1);
    // The badge's circle is painted around the symbol's 64 × 64 box.
    m_badge->setFixedSize(64, 64);
    column->addWidget(m_badge, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(&store, &AppStore::searchQueryChanged, this, &EmptyStateView::refresh);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &EmptyStateView::refresh);
    refresh();
}

void EmptyStateView::refresh()
{
    if (!m_store)
        return;
    const ColorScheme scheme = currentScheme();
    // Exactly as typed: a search of spaces is a search.
    const bool searching = !m_store->searchQuery().isEmpty();
    m_badge->setSymbol(searching ? "magnifyingglass"_sym : "doc.on.clipboard"_sym, 28, VeskTheme::brandIndigo());
    m_title->setText(searching ? kNoMatchTitle : kEmptyHistoryTitle);
    m_subtitle->setText(searching ? kNoMatchSubtitle : kEmptyHistorySubtitle);
    setTextColour(m_title, VeskTheme::primaryLabel(scheme));
    setTextColour(m_subtitle, VeskTheme::secondaryLabel(scheme));
    update();
}

void EmptyStateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = currentScheme() == ColorScheme::dark;
    painter.setPen(Qt::NoPen);
    painter.setBrush(VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.16 : 0.10));
    painter.drawEllipse(QRectF(m_badge->geometry()));
}

// ---- ShortcutHintView

ShortcutHintView::ShortcutHintView(const QString& keys, const QString& description, QWidget* parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_description(new QLabel(description, this))
{
    m_description->setFont(VeskTheme::systemFont(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF ShortcutHintView::capSize() const
{
    const QFontMetricsF metrics(VeskTheme::monospacedFont(10, QFont::DemiBold));
    return {metrics.horizontalAdvance(m_keys) + 11, metrics.height() + 4};
}

QSize ShortcutHintView::sizeHint() const
{
    const QSizeF cap = capSize();
    const QSize label = m_description->sizeHint();
    return {int(std::ceil(cap.width() + 4.5)) + label.width(), int(std::ceil(std::max<qreal>(cap.height(), label.height())))};
}

void ShortcutHintView::applyAppearance(ColorScheme scheme)
{
    m_scheme = scheme;
    setTextColour(m_description, VeskTheme::secondaryLabel(scheme));
    update();
}

void ShortcutHintView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = capSize();
    const QRectF cap(0, (height() - size.height()) / 2, size.width(), size.height());
    painter.fillPath(continuousRoundedRect(cap, 4.5), VeskTheme::elevatedControlFill(m_scheme));
    painter.strokePath(continuousRoundedOutline(cap, 4.5, 0.5), QPen(VeskTheme::hairlineColor(m_scheme), 1));
    painter.setFont(VeskTheme::monospacedFont(10, QFont::DemiBold));
    painter.setPen(VeskTheme::primaryLabel(m_scheme));
    painter.drawText(cap, Qt::AlignCenter, m_keys);
}

void ShortcutHintView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize label = m_description->sizeHint();
    m_description->setGeometry(int(std::ceil(capSize().width() + 4.5)), (height() - label.height()) / 2,
                               label.width(), label.height());
}

// ---- FooterShortcutBar

FooterShortcutBar::FooterShortcutBar(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_toastRow(new QWidget(this))
    , m_toastSymbol(new SymbolView(m_toastRow))
    , m_toastText(new QLabel(m_toastRow))
    , m_statusRow(new QWidget(this))
    , m_captureSwitch(new PaintedButton(m_statusRow))
    , m_count(new QLabel(m_statusRow))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(14);
    for (const auto& [keys, description] : kHints) {
        auto* hint = new ShortcutHintView(QString::fromUtf16(keys), QString::fromUtf16(description), this);
        m_hints << hint;
        row->addWidget(hint, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);

    auto* toast = new QHBoxLayout(m_toastRow);
    toast->setContentsMargins(0, 0, 0, 0);
    toast->setSpacing(4);
    toast->addWidget(m_toastSymbol, 0, Qt::AlignVCenter);
    toast->addWidget(m_toastText, 0, Qt::AlignVCenter);
    m_toastText->setFont(VeskTheme::systemFont(11, QFont::DemiBold));
    m_toastText->setTextFormat(Qt::PlainText);
    row->addWidget(m_toastRow, 0, Qt::AlignVCenter);

    auto* status = new QHBoxLayout(m_statusRow);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(10);
    status->addWidget(m_captureSwitch, 0, Qt::AlignVCenter);
    status->addWidget(m_count, 0, Qt::AlignVCenter);
    m_count->setFont(VeskTheme::systemFont(11, QFont::Medium));
    row->addWidget(m_statusRow, 0, Qt::AlignVCenter);

    m_captureSwitch->setEnabled(false);
    m_captureSwitch->setToolTip(kScreenCaptureHelp);

    for (auto signal : {&AppStore::toastMessageChanged, &AppStore::itemsChanged, &AppStore::settingsChanged})
        connect(&store, signal, this, &FooterShortcutBar::refresh);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &FooterShortcutBar::refresh);
    refresh();
}

void FooterShortcutBar::refresh()
{
    if (!m_store)
        return;
    const ColorScheme scheme = currentScheme();
    for (ShortcutHintView* hint : std::as_const(m_hints))
        hint->applyAppearance(scheme);

    const std::optional<QString>& toast = m_store->toastMessage();
    m_toastRow->setVisible(toast.has_value());
    m_statusRow->setVisible(!toast.has_value());
    m_toastSymbol->setSymbol("sparkles"_sym, 10, VeskTheme::brandIndigo());
    m_toastText->setText(toast.value_or(QString()));
    setTextColour(m_toastText, VeskTheme::brandIndigo());

    ButtonFace capture;
    capture.symbol = "camera.viewfinder"_sym;
    capture.symbolPoints = 10;
    capture.title = QStringLiteral("可截屏");
    capture.titleFont = VeskTheme::systemFont(10.5, QFont::Medium);
    capture.spacing = 3.5;
    capture.padding = QMarginsF(7, 2.5, 7, 2.5);
    capture.shape = ButtonFace::Shape::capsule;
    capture.fill = VeskTheme::subtleFill(scheme);
    capture.foreground = VeskTheme::secondaryLabel(scheme);
    m_captureSwitch->setFace(capture);

    m_count->setText(QStringLiteral("共 %1 项").arg(m_store->items().size()));
    setTextColour(m_count, VeskTheme::secondaryLabel(scheme));
}

}  // namespace tessarine
