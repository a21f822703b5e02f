#include "app/views/panel/FooterShortcutBar.h"

#include "app/coordinator/AppStore.h"
#include "app/views/panel/ShortcutHintView.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/DeferredRefresh.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskTheme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace tessarine {

namespace {

// Inside the panel the design's Command key is Control.
const std::pair<const char16_t*, const char16_t*> kHints[] = {
    {u"↩", u"直接粘贴"},  {u"⇧↩", u"纯文本净化"},   {u"Ctrl+1-9", u"数字快粘"},
    {u"Ctrl+P", u"固定"}, {u"Ctrl+S", u"入粘贴栈"}, {u"Ctrl+L", u"切换布局"},
};

// X11 has no way to keep a window out of screen capture: the switch stays off and
// says so instead of claiming a protection.
const QString kScreenCaptureHelp =
    QStringLiteral("此桌面（X11）无法让窗口避开截屏、录屏与屏幕共享，面板始终可被截取；该设置仍会保存");

}  // namespace

FooterShortcutBar::FooterShortcutBar(AppStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_toastRow(new QWidget(this)),
      m_toastFade(new QGraphicsOpacityEffect(m_toastRow)),
      m_toastSymbol(new SymbolView(m_toastRow)),
      m_toastText(new QLabel(m_toastRow)),
      m_statusRow(new QWidget(this)),
      m_captureSwitch(new PaintedButton(m_statusRow)),
      m_count(new QLabel(m_statusRow))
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
    m_toastRow->setGraphicsEffect(m_toastFade);
    m_toastRow->hide();
    m_fade.setDuration(toastFadeMs);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_toastFade->setOpacity(value.toReal()); });
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        // Gone: the switch and the count take the place back.
        if (!m_toastWanted) {
            m_toastRow->hide();
            m_statusRow->show();
        }
    });

    auto* status = new QHBoxLayout(m_statusRow);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(10);
    status->addWidget(m_captureSwitch, 0, Qt::AlignVCenter);
    status->addWidget(m_count, 0, Qt::AlignVCenter);
    m_count->setFont(VeskTheme::systemFont(11, QFont::Medium));
    row->addWidget(m_statusRow, 0, Qt::AlignVCenter);

    m_captureSwitch->setEnabled(false);
    m_captureSwitch->setToolTip(kScreenCaptureHelp);

    // A copy changes only the count (and maybe the toast): the rest is restyled on a change
    // of settings or colours.
    m_restyle = new DeferredRefresh(*this, [this] { refresh(); });
    m_recount = new DeferredRefresh(*this, [this] { refreshCount(); });
    m_retoast = new DeferredRefresh(*this, [this] { refreshToast(); });
    connect(&store, &AppStore::settingsChanged, m_restyle, &DeferredRefresh::request);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, m_restyle, &DeferredRefresh::request);
    connect(&store, &AppStore::itemsChanged, m_recount, &DeferredRefresh::request);
    connect(&store, &AppStore::toastMessageChanged, this, [this] {
        if (!isVisible())
            m_toastChangedUnseen = true;
        m_retoast->request();
    });
    refresh();
}

bool FooterShortcutBar::isRefreshPending() const
{
    return m_restyle->isPending() || m_recount->isPending() || m_retoast->isPending();
}

void FooterShortcutBar::refresh()
{
    if (!m_store)
        return;
    const ColorScheme scheme = Appearance::shared().colorScheme();
    for (ShortcutHintView* hint : std::as_const(m_hints))
        hint->applyAppearance(scheme);

    refreshToast();
    m_toastSymbol->setSymbol("sparkles"_sym, 10, VeskTheme::brandIndigo());
    VeskTheme::setTextColor(m_toastText, VeskTheme::brandIndigo());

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

    refreshCount();
    VeskTheme::setTextColor(m_count, VeskTheme::secondaryLabel(scheme));
}

void FooterShortcutBar::refreshCount()
{
    if (m_store)
        m_count->setText(QStringLiteral("共 %1 项").arg(m_store->items().size()));
}

void FooterShortcutBar::refreshToast()
{
    if (!m_store)
        return;
    const std::optional<QString>& toast = m_store->toastMessage();
    if (toast.has_value() != m_toastWanted) {
        if (m_toastChangedUnseen)
            placeToast(toast.has_value());
        else
            fadeToast(toast.has_value());
    }
    m_toastChangedUnseen = false;
    m_toastText->setText(toast.value_or(QString()));
}

qreal FooterShortcutBar::toastOpacity() const
{
    return m_toastRow->isVisibleTo(this) ? m_toastFade->opacity() : 0.0;
}

void FooterShortcutBar::placeToast(bool in)
{
    m_toastWanted = in;
    m_fade.stop();
    m_toastFade->setOpacity(in ? 1.0 : 0.0);
    m_statusRow->setVisible(!in);
    m_toastRow->setVisible(in);
}

void FooterShortcutBar::fadeToast(bool in)
{
    m_toastWanted = in;
    const qreal from = m_toastRow->isVisibleTo(this) ? m_toastFade->opacity() : 0.0;
    m_fade.stop();
    if (in) {
        m_statusRow->hide();
        m_toastRow->show();
    }
    m_toastFade->setOpacity(from);
    m_fade.setStartValue(from);
    m_fade.setEndValue(in ? 1.0 : 0.0);
    m_fade.start();
}

}  // namespace tessarine
