#include "app/views/stack/PasteStackRow.h"

#include "app/views/stack/SymbolButton.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/UnicodeText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessarine {

PasteStackRow::PasteStackRow(QWidget* parent)
    : QWidget(parent), m_remove(new SymbolButton("minus.circle"_sym, 11, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(8);
    // Position and title are painted; the space before the button is theirs.
    layout->addStretch(1);
    layout->addWidget(m_remove, 0, Qt::AlignVCenter);
    connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_itemID); });
}

void PasteStackRow::present(const ClipboardItemRecord& item, int position, bool isNext)
{
    m_itemID = item.id;
    m_title = UnicodeText::withVisibleDirectionalControls(item.summaryTitle());
    m_position = position;
    m_isNext = isNext;
    update();
}

QSize PasteStackRow::sizeHint() const
{
    const QFontMetricsF metrics(VeskTheme::systemFont(12, QFont::DemiBold));
    const int content = std::max(int(std::ceil(metrics.height())), m_remove->sizeHint().height());
    return QSize(200, content + 10);
}

void PasteStackRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme current = Appearance::shared().colorScheme();
    const QColor accent = VeskTheme::controlAccent();
    const QRectF box(rect());
    painter.fillPath(continuousRoundedRect(box, 7),
                     m_isNext ? VeskTheme::withOpacity(accent, 0.18)
                              : VeskTheme::withOpacity(VeskTheme::primaryLabel(current), 0.05));

    const QFont numberFont = VeskTheme::monospacedFont(10, QFont::Bold);
    const QFont titleFont = VeskTheme::systemFont(12, m_isNext ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF titleMetrics(titleFont);
    const QRectF number(8, 0, 16, height());
    painter.setFont(numberFont);
    painter.setPen(m_isNext ? accent : VeskTheme::secondaryLabel(current));
    painter.drawText(number, Qt::AlignCenter, QString::number(m_position + 1));

    const qreal left = number.right() + 8;
    const qreal right = m_remove->geometry().left() - 8;
    painter.setFont(titleFont);
    painter.setPen(VeskTheme::primaryLabel(current));
    QString line = m_title;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.drawText(QRectF(left, 0, std::max<qreal>(0, right - left), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     titleMetrics.elidedText(line, Qt::ElideRight, std::max<qreal>(0, right - left)));
}

}  // namespace tessarine
