#include "app/views/panel/PanelSearchField.h"

#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskChrome.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tessarine {

namespace {

const QString kSearchPlaceholder = QStringLiteral("搜索文本、代码、截图 OCR 文字、来源应用…");

}  // namespace

PanelSearchField::PanelSearchField(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new PaintedButton(this)), m_glyph(new SymbolView(this))
{
    m_edit->setFrame(false);
    m_edit->setAccessibleName(kSearchPlaceholder);
    m_edit->setFont(VeskTheme::systemFont(14));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateClearButton();
        Q_EMIT edited(text);
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { update(m_edit->geometry()); });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_edit->clear();
        updateClearButton();
        Q_EMIT cleared();
    });
    m_caretRest.setSingleShot(true);
    m_caretRest.setInterval(caretBlinkLimitMs);
    connect(&m_caretRest, &QTimer::timeout, this, &PanelSearchField::restCaret);
    connect(m_edit, &QLineEdit::textChanged, this, &PanelSearchField::wakeCaret);
    updateClearButton();
}

PanelSearchField::~PanelSearchField()
{
    endCaretRest();
}

void PanelSearchField::wakeCaret()
{
    endCaretRest();
    if (m_focused)
        m_caretRest.start();
}

void PanelSearchField::restCaret()
{
    if (!m_focused || m_caretResting || QGuiApplication::styleHints()->cursorFlashTime() <= 0)
        return;
    m_caretResting = true;
    // The line edit stops its blink timer and shows the caret.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void PanelSearchField::endCaretRest()
{
    m_caretRest.stop();
    // Below zero: the desktop's period again.
    if (m_caretResting)
        QGuiApplication::styleHints()->setCursorFlashTime(-1);
    m_caretResting = false;
}

QString PanelSearchField::placeholderText() const
{
    return kSearchPlaceholder;
}

bool PanelSearchField::showsPlaceholder() const
{
    return m_edit->text().isEmpty() && !m_preediting;
}

void PanelSearchField::setText(const QString& text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
    updateClearButton();
}

void PanelSearchField::updateClearButton()
{
    m_clear->setVisible(!m_edit->text().isEmpty());
}

void PanelSearchField::applyAppearance(ColorScheme scheme)
{
    m_scheme = scheme;
    static_cast<SymbolView*>(m_glyph)->setSymbol(
        "magnifyingglass"_sym, 14, m_focused ? VeskTheme::brandIndigo() : VeskTheme::secondaryLabel(scheme));
    ButtonFace clear;
    clear.symbol = "xmark.circle.fill"_sym;
    clear.symbolPoints = 13;
    clear.foreground = VeskTheme::secondaryLabel(scheme);
    m_clear->setFace(clear);

    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, VeskTheme::primaryLabel(scheme));
    palette.setColor(QPalette::PlaceholderText, VeskTheme::tertiaryLabel(scheme));
    palette.setColor(QPalette::Highlight, VeskTheme::withOpacity(VeskTheme::brandIndigo(), 0.45));
    palette.setColor(QPalette::HighlightedText, VeskTheme::primaryLabel(scheme));
    m_edit->setPalette(palette);
    m_face = QImage();
    update();
}

bool PanelSearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::InputMethod) {
        // Text being composed takes the hint's place, as typed text does.
        const bool preediting = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        if (preediting != m_preediting) {
            m_preediting = preediting;
            update(m_edit->geometry());
        }
    }
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != m_focused) {
            m_focused = focused;
            applyAppearance(m_scheme);
            Q_EMIT focusChanged(focused);
        }
        // Any other field blinks as the desktop has it.
        if (focused)
            wakeCaret();
        else
            endCaretRest();
    }
    if (watched == m_edit
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod
            || event->type() == QEvent::MouseButtonPress))
        wakeCaret();
    return QWidget::eventFilter(watched, event);
}

void PanelSearchField::renderFace()
{
    ++m_faceRenders;
    const qreal ratio = devicePixelRatioF();
    m_face = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_face.setDevicePixelRatio(ratio);
    m_face.fill(Qt::transparent);
    QPainter painter(&m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(continuousRoundedRect(bounds, cornerRadius), VeskTheme::elevatedControlFill(m_scheme));
    const bool dark = m_scheme == ColorScheme::dark;
    const qreal width = m_focused ? 1.4 : 1.0;
    const QColor border = m_focused ? VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.65 : 0.5)
                                    : VeskTheme::hairlineColor(m_scheme);
    painter.strokePath(continuousRoundedOutline(bounds, cornerRadius, width / 2), QPen(border, width));
    if (!showsPlaceholder())
        return;
    // Where the borderless line edit would put its own hint: its contents, two points in,
    // centred on the taller of the hint and a line.
    QStyleOptionFrame option;
    option.initFrom(m_edit);
    option.lineWidth = 0;
    option.midLineWidth = 0;
    option.features = QStyleOptionFrame::None;
    const QRect contents = m_edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, m_edit)
                               .marginsRemoved(m_edit->textMargins());
    const QFontMetrics metrics = m_edit->fontMetrics();
    const QString hint = placeholderText();
    const int lineHeight = std::max(metrics.boundingRect(hint).height(), metrics.height());
    constexpr int kHorizontalMargin = 2;
    const QRect line(contents.x() + kHorizontalMargin, contents.y() + (contents.height() - lineHeight + 1) / 2,
                     contents.width() - 2 * kHorizontalMargin, lineHeight);
    painter.translate(m_edit->geometry().topLeft());
    painter.setClipRect(contents);
    painter.setFont(m_edit->font());
    painter.setPen(m_edit->palette().color(QPalette::PlaceholderText));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(hint, Qt::ElideRight, line.width()));
}

void PanelSearchField::paintEvent(QPaintEvent*)
{
    const auto key =
        std::tuple(size(), m_edit->geometry(), m_scheme, m_focused, showsPlaceholder(), devicePixelRatioF());
    if (m_face.isNull() || key != m_faceKey) {
        m_faceKey = key;
        renderFace();
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_face);
}

}  // namespace tessarine
