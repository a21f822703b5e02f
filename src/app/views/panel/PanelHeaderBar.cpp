#include "app/views/panel/PanelHeaderBar.h"

#include "app/brand/BrandAssetLoader.h"
#include "app/coordinator/AppStore.h"
#include "app/views/panel/PanelLogoView.h"
#include "app/views/panel/PanelSearchField.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskChrome.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace tessarine {

namespace {

// The keys inside the panel are Control where the design's hints say Command.
const QString kLayoutToggleHelp = QStringLiteral("切换双栏速览 / 底部横向卡片流 (Ctrl+L)");
const QString kSettingsHelp = QStringLiteral("偏好设置 (Ctrl+,)");
const QString kPauseHelp = QStringLiteral("点击立即恢复剪贴板监听");

ButtonFace headerActionFace(const QString& symbol, const QString& label, ColorScheme scheme)
{
    ButtonFace face;
    face.symbol = symbol;
    face.symbolPoints = 12.5;
    face.title = label;
    face.titleFont = VeskTheme::systemFont(12, QFont::Medium);
    face.spacing = 5;
    const qreal horizontal = label.isEmpty() ? 8 : 10;
    face.padding = QMarginsF(horizontal, 7, horizontal, 7);
    face.cornerRadius = 9;
    face.fill = VeskTheme::elevatedControlFill(scheme);
    face.border = VeskTheme::hairlineColor(scheme);
    face.foreground = VeskTheme::primaryLabel(scheme);
    return face;
}
}  // namespace

// ---- PanelHeaderBar

PanelHeaderBar::PanelHeaderBar(AppStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_logoProvider(&PanelHeaderBar::defaultLogo),
      m_logo(new PanelLogoView(this)),
      m_search(new PanelSearchField(this)),
      m_pauseBadge(new PaintedButton(this)),
      m_layoutToggle(new PaintedButton(this)),
      m_stackToggle(new PaintedButton(this)),
      m_settingsButton(new PaintedButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(10);
    row->addWidget(m_logo, 0, Qt::AlignVCenter);
    row->addWidget(m_search, 1, Qt::AlignVCenter);
    row->addWidget(m_pauseBadge, 0, Qt::AlignVCenter);
    row->addWidget(m_layoutToggle, 0, Qt::AlignVCenter);
    row->addWidget(m_stackToggle, 0, Qt::AlignVCenter);
    row->addWidget(m_settingsButton, 0, Qt::AlignVCenter);
    setFocusProxy(m_search);

    m_pauseBadge->setToolTip(kPauseHelp);
    m_layoutToggle->setToolTip(kLayoutToggleHelp);
    m_settingsButton->setToolTip(kSettingsHelp);

    // Every edit goes to the coordinator at once, untrimmed; it reloads the list.
    connect(m_search, &PanelSearchField::edited, this, [this](const QString& text) {
        if (m_store)
            m_store->setSearchQuery(text);
    });
    connect(m_search, &PanelSearchField::cleared, this, [this] {
        if (m_store)
            m_store->setSearchQuery(QString());
    });
    connect(m_search, &PanelSearchField::focusChanged, this, [this] { update(); });
    connect(m_pauseBadge, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->resumeCapture();
    });
    connect(m_layoutToggle, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->toggleLayoutMode();
    });
    connect(m_stackToggle, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->togglePasteStackMode();
    });
    connect(m_settingsButton, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->showSettings();
    });

    for (auto signal : {&AppStore::searchQueryChanged, &AppStore::pauseStatusTextChanged, &AppStore::settingsChanged,
                        &AppStore::stackItemsChanged, &AppStore::isStackCollectingChanged})
        connect(&store, signal, this, &PanelHeaderBar::refresh);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &PanelHeaderBar::refresh);

    m_logo->setImage(m_logoProvider());
    refresh();
}

QImage PanelHeaderBar::defaultLogo()
{
    return BrandAssetLoader::appLogoImage().value_or(QImage());
}

void PanelHeaderBar::setLogoProvider(LogoProvider provider)
{
    m_logoProvider = std::move(provider);
    m_logo->setImage(m_logoProvider ? m_logoProvider() : QImage());
}

QLineEdit* PanelHeaderBar::searchField() const
{
    return m_search->lineEdit();
}

PaintedButton* PanelHeaderBar::clearButton() const
{
    return m_search->clearButton();
}

bool PanelHeaderBar::isSearchFocused() const
{
    return m_search->isFocused();
}

ColorScheme PanelHeaderBar::scheme() const
{
    return Appearance::shared().colorScheme();
}

void PanelHeaderBar::refresh()
{
    if (!m_store)
        return;
    const AppStore& store = *m_store;
    const ColorScheme colours = scheme();

    m_search->applyAppearance(colours);
    m_search->setText(store.searchQuery());

    const QColor orange = VeskTheme::systemOrange(colours);
    ButtonFace pause;
    pause.symbol = "pause.circle.fill"_sym;
    pause.symbolPoints = 11;
    pause.title = store.pauseStatusText().value_or(QString());
    pause.titleFont = VeskTheme::systemFont(11, QFont::DemiBold);
    pause.spacing = 5;
    pause.padding = QMarginsF(9, 6, 9, 6);
    pause.shape = ButtonFace::Shape::capsule;
    pause.fill = VeskTheme::withOpacity(orange, 0.18);
    pause.border = VeskTheme::withOpacity(orange, 0.35);
    pause.foreground = orange;
    m_pauseBadge->setFace(pause);
    m_pauseBadge->setVisible(store.pauseStatusText().has_value());

    const bool deck = store.settings().layoutMode == PanelLayoutMode::bottomDeck;
    m_layoutToggle->setFace(deck ? headerActionFace("rectangle.split.3x1"_sym, QStringLiteral("底部卡片"), colours)
                                 : headerActionFace("sidebar.right"_sym, QStringLiteral("双栏速览"), colours));

    const bool collecting = store.isStackCollecting();
    ButtonFace stack;
    stack.symbol = "square.stack.3d.up.fill"_sym;
    stack.symbolPoints = 12.5;
    stack.trailing = store.stackItems().isEmpty() ? QString() : QString::number(store.stackItems().size());
    stack.trailingFont = VeskTheme::roundedFont(11, QFont::Bold);
    stack.spacing = 4;
    stack.padding = QMarginsF(9, 7, 9, 7);
    stack.cornerRadius = 9;
    stack.brandGradientFill = collecting;
    stack.fill = collecting ? QColor(Qt::transparent) : VeskTheme::elevatedControlFill(colours);
    stack.border = VeskTheme::hairlineColor(colours);
    stack.foreground = collecting ? QColor(Qt::white) : VeskTheme::primaryLabel(colours);
    m_stackToggle->setFace(stack);
    m_stackToggle->setToolTip(
        QStringLiteral("开启/关闭连续粘贴栈 (%1)").arg(store.settings().toggleStackHotKey.linuxDisplayString()));

    m_settingsButton->setFace(headerActionFace("gearshape.fill"_sym, QString(), colours));
    update();
}

void PanelHeaderBar::paintEvent(QPaintEvent*)
{
    // Shadows of the logo and the search field fall outside their own widgets. They
    // are drawn once per layout and appearance: soft edges are dear to draw.
    const ColorScheme colours = scheme();
    const qreal ratio = devicePixelRatioF();
    const QRect logo = m_logo->isVisible() ? m_logo->geometry() : QRect();
    const QRect search = m_search->geometry();
    if (m_shadows.isNull() || m_shadowKey != std::tuple(size(), logo, search, colours, ratio)) {
        m_shadowKey = std::tuple(size(), logo, search, colours, ratio);
        m_shadows = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_shadows.setDevicePixelRatio(ratio);
        m_shadows.fill(Qt::transparent);
        QPainter shadows(&m_shadows);
        if (!logo.isNull()) {
            paintSoftShadow(shadows, continuousRoundedRect(QRectF(logo), PanelLogoView::cornerRadius),
                            VeskTheme::withOpacity(VeskTheme::brandIndigo(), 0.28), 5, QPointF(0, 2));
        }
        paintSoftShadow(shadows, continuousRoundedRect(QRectF(search), PanelSearchField::cornerRadius),
                        QColor::fromRgbF(0, 0, 0, colours == ColorScheme::dark ? 0.18f : 0.04f), 4, QPointF(0, 1));
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_shadows);
}

}  // namespace tessarine
