#include "app/views/panel/NewPinboardPopover.h"

#include "app/views/panel/PinboardSwatch.h"
#include "app/views/theme/VeskChrome.h"
#include "core/models/ColorParser.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr qreal kCornerRadius = 12;

// Spaces and tabs at either end do not count; other characters do.
QString strippedOfSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

const QStringList NewPinboardPopover::presetColors = {
    QStringLiteral("#0A84FF"), QStringLiteral("#30D158"), QStringLiteral("#FF9F0A"),
    QStringLiteral("#FF375F"), QStringLiteral("#BF5AF2"), QStringLiteral("#64D2FF"),
};
const QString NewPinboardPopover::initialColor = QStringLiteral("#0A84FF");

// ---- NewPinboardPopover

NewPinboardPopover::NewPinboardPopover(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_title(new QLabel(QStringLiteral("新建 Pinboard 钉板"), this)),
      m_name(new QLineEdit(this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_create(new QPushButton(QStringLiteral("创建"), this)),
      m_color(initialColor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_title->setFont(VeskTheme::systemFont(13, QFont::DemiBold));
    m_name->setPlaceholderText(QStringLiteral("钉板名称（如：终端命令）"));
    m_name->setFixedWidth(200);
    m_name->setFont(VeskTheme::systemFont(13));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_create->setFocusPolicy(Qt::NoFocus);
    m_create->setDefault(true);

    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(8);
    for (const QString& hex : presetColors) {
        auto* swatch = new PinboardSwatch(hex, this);
        swatch->setToolTip(hex);
        connect(swatch, &PinboardSwatch::tapped, this, &NewPinboardPopover::chooseColor);
        m_swatches << swatch;
        swatchRow->addWidget(swatch);
    }
    swatchRow->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_name);
    column->addLayout(swatchRow);
    column->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this, &NewPinboardPopover::updateCreateButton);
    connect(m_name, &QLineEdit::returnPressed, this, &NewPinboardPopover::submit);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_create, &QPushButton::clicked, this, &NewPinboardPopover::submit);
    chooseColor(m_color);
    updateCreateButton();
    applyAppearance(ColorScheme::light);
}

void NewPinboardPopover::openBelow(QWidget* anchor)
{
    m_name->clear();
    updateCreateButton();
    adjustSize();
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QScreen* screen = anchor->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    move(popupOrigin(anchorRect, size(), area, 6, Qt::BottomEdge, Qt::AlignHCenter));
    show();
    raise();
    activateWindow();
    m_name->setFocus(Qt::PopupFocusReason);
}

void NewPinboardPopover::chooseColor(const QString& hex)
{
    m_color = hex;
    for (PinboardSwatch* swatch : std::as_const(m_swatches))
        swatch->setChosen(swatch->hex() == hex);
}

bool NewPinboardPopover::canCreate() const
{
    return !strippedOfSpacesAndTabs(m_name->text()).isEmpty();
}

void NewPinboardPopover::updateCreateButton()
{
    m_create->setEnabled(canCreate());
}

void NewPinboardPopover::submit()
{
    if (!canCreate())
        return;
    const QString name = m_name->text();
    const QString colour = m_color;
    close();
    Q_EMIT createRequested(name, colour);
}

void NewPinboardPopover::applyAppearance(ColorScheme scheme)
{
    m_scheme = scheme;
    setPalette(VeskTheme::controlPalette(scheme));
    // The prominent button carries the accent.
    QPalette prominent = VeskTheme::controlPalette(scheme);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        prominent.setColor(group, QPalette::Button, VeskTheme::brandIndigo());
        prominent.setColor(group, QPalette::ButtonText, Qt::white);
    }
    m_create->setPalette(prominent);
    for (PinboardSwatch* swatch : std::as_const(m_swatches))
        swatch->setRingColor(VeskTheme::primaryLabel(scheme));
    update();
}

void NewPinboardPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QPainterPath shape = continuousRoundedRect(bounds, kCornerRadius);
    painter.setClipPath(shape);
    VeskPanelBackdrop::paint(painter, bounds, m_scheme);
    painter.setClipping(false);
    VeskWindowBorder::paint(painter, bounds, kCornerRadius, m_scheme);
}

void NewPinboardPopover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without a compositing manager the translucent corners would show black.
    setMask(QRegion(continuousRoundedRect(QRectF(rect()), kCornerRadius).toFillPolygon().toPolygon()));
}

void NewPinboardPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

void NewPinboardPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tessarine
