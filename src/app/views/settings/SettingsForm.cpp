#include "app/views/settings/SettingsForm.h"

#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr qreal kBodyPoints = 13;
constexpr qreal kHeaderPoints = 12;
constexpr qreal kCaptionPoints = 11;
constexpr qreal kCardRadius = 8;
constexpr int kRowPaddingH = 12;
constexpr int kRowPaddingV = 8;
constexpr int kSectionSpacing = 6;
constexpr int kPageSpacing = 18;
constexpr int kPagePadding = 14;

// The card behind a section's rows, painted in the palette's base colour.
class SectionCard final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const ColorScheme scheme = Appearance::shared().colorScheme();
        painter.setPen(QPen(VeskTheme::hairlineColor(scheme), 1));
        // Light: the field colour, as grouped forms are. Dark: a step above the window,
        // so that the (darker) fields and check boxes on the card stay visible.
        painter.setBrush(scheme == ColorScheme::dark ? palette().color(QPalette::Window).lighter(135)
                                                     : palette().color(QPalette::Base));
        painter.drawPath(continuousRoundedRect(box, kCardRadius));
    }
};

// A hairline between two rows, inset like the rows' content.
class RowDivider final : public QWidget {
public:
    explicit RowDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(kRowPaddingH, 0, 0, 0),
                         VeskTheme::hairlineColor(Appearance::shared().colorScheme()));
    }
};

}  // namespace

SettingsSection::SettingsSection(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSectionSpacing);

    m_header = new QLabel(title, this);
    m_header->setObjectName(QStringLiteral("sectionHeader"));
    m_header->setFont(VeskTheme::systemFont(kHeaderPoints, QFont::DemiBold));
    m_header->setWordWrap(true);
    m_header->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_header);

    m_card = new SectionCard(this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, 2, 0, 2);
    m_rows->setSpacing(0);
    layout->addWidget(m_card);
}

void SettingsSection::addRow(QWidget* row)
{
    QWidget* divider = nullptr;
    if (m_rows->count() > 0) {
        divider = new RowDivider(m_card);
        m_rows->addWidget(divider);
    }
    // The padding goes on a holder: buttons and check boxes draw over their contents margins.
    auto* holder = new QWidget(m_card);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(kRowPaddingH, kRowPaddingV, kRowPaddingH, kRowPaddingV);
    // Rows never shrink below their natural height; the page scrolls instead.
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    const bool hidden = row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide);
    layout->addWidget(row);
    m_rows->addWidget(holder);
    m_holders.insert(row, {holder, divider});
    row->installEventFilter(this);
    setRowShown(row, !hidden);
}

bool SettingsSection::eventFilter(QObject* watched, QEvent* event)
{
    // A row shown or hidden on its own (a message) takes its padding and hairline along.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        if (auto* row = qobject_cast<QWidget*>(watched); row && m_holders.contains(row))
            setRowShown(row, event->type() == QEvent::ShowToParent);
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsSection::setRowShown(QWidget* row, bool shown)
{
    const auto [holder, divider] = m_holders.value(row);
    if (holder)
        holder->setVisible(shown);
    if (divider)
        divider->setVisible(shown);
}

SettingsFormPage::SettingsFormPage(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from the tab bar straight to the page's first control; the page scrolls
    // to whichever control has the keyboard.
    setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    m_sections->setSpacing(kPageSpacing);
    m_sections->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

void SettingsFormPage::addSection(SettingsSection* section)
{
    m_sections->insertWidget(m_sections->count() - 1, section);
}

namespace SettingsForm {

QWidget* labelledRow(const QString& label, QWidget* trailing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    text->setFont(VeskTheme::systemFont(kBodyPoints));
    layout->addWidget(text, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    trailing->setParent(row);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QWidget* titledRow(const QString& title, const QString& subtitle, QWidget* trailing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    titleLabel->setFont(VeskTheme::systemFont(kBodyPoints));
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    QLabel* subtitleLabel = noteLabel(subtitle);
    subtitleLabel->setObjectName(QStringLiteral("rowSubtitle"));
    subtitleLabel->setParent(row);
    texts->addWidget(subtitleLabel);
    layout->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(row);
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

QLabel* noteLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(VeskTheme::systemFont(kCaptionPoints));
    label->setWordWrap(true);
    useSecondaryColour(*label);
    return label;
}

QLabel* messageLabel()
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("settingsMessage"));
    label->setFont(VeskTheme::systemFont(kCaptionPoints, QFont::Medium));
    label->setWordWrap(true);
    label->setProperty("settingsColour", QStringLiteral("warning"));
    label->hide();
    return label;
}

void showMessage(QLabel& label, const QString& text)
{
    label.setText(text);
    label.setVisible(!text.isEmpty());
}

void useSecondaryColour(QWidget& widget)
{
    widget.setProperty("settingsColour", QStringLiteral("secondary"));
}

QString groupedNumber(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

}  // namespace SettingsForm

}  // namespace tessarine
