#include "app/views/detail/SelectableText.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace tessarine {

SelectableText::SelectableText(const QString& text, const QFont& font, const QColor& colour, qreal extraLineSpacing,
                               QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    setFont(font);
    document()->setDefaultFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setPlainText(text);
    if (extraLineSpacing > 0) {
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setLineHeight(extraLineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(format);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void SelectableText::setSingleLine(bool singleLine)
{
    m_singleLine = singleLine;
    setWordWrapMode(singleLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(singleLine ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    fitHeight();
}

QSize SelectableText::sizeHint() const
{
    const int width = m_singleLine ? int(std::ceil(document()->idealWidth())) : 200;
    return QSize(width, heightForWidth(std::max(1, this->width())));
}

QSize SelectableText::minimumSizeHint() const
{
    return QSize(m_singleLine ? 40 : 60, int(std::ceil(QFontMetricsF(font()).height())));
}

int SelectableText::heightForWidth(int width) const
{
    if (m_singleLine)
        return int(std::ceil(QFontMetricsF(font()).height())) + 2;
    QTextDocument* measured = document()->clone();
    measured->setTextWidth(width);
    const int height = int(std::ceil(measured->size().height()));
    delete measured;
    return height + 2;
}

void SelectableText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void SelectableText::fitHeight()
{
    const int height = m_singleLine ? int(std::ceil(QFontMetricsF(font()).height())) + 2
                                    : int(std::ceil(document()->size().height())) + 2;
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

}  // namespace tessarine
