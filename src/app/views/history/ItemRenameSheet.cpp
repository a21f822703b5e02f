#include "app/views/history/ItemRenameSheet.h"

#include "app/views/theme/ListLayoutStyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine {

ItemRenameSheet::ItemRenameSheet(const QString& draftTitle, QWidget* panel)
    : QWidget(panel, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_field(new QLineEdit(this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Like a sheet: the panel waits while its item is renamed.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("重命名剪贴板卡片"));

    auto* heading = new QLabel(QStringLiteral("重命名剪贴板卡片"), this);
    heading->setFont(ListLayoutStyle::font(13, QFont::Bold));
    heading->setObjectName(QStringLiteral("renameHeading"));

    m_field->setPlaceholderText(QStringLiteral("输入自定义标题（留空恢复默认摘要）"));
    m_field->setFixedWidth(300);
    m_field->setText(draftTitle);
    m_field->setClearButtonEnabled(false);

    for (QPushButton* button : {m_cancel, m_save}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The prominent button carries the accent.
    m_save->setObjectName(QStringLiteral("renameSave"));
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: palette(highlight); color: palette(highlighted-text); border: none;"
                       " border-radius: 5px; padding: 4px 14px; }"
                       "QPushButton:pressed { background: palette(dark); }"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(m_field);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_field, &QLineEdit::textChanged, this, &ItemRenameSheet::draftTitleChanged);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answered = true;
        Q_EMIT cancelled();
        close();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_answered = true;
        Q_EMIT saved(m_field->text());
        close();
    });
}

void ItemRenameSheet::present()
{
    adjustSize();
    if (QWidget* panel = parentWidget()) {
        const QRect frame = panel->window()->frameGeometry();
        move(frame.center().x() - width() / 2, frame.top() + std::max(40, frame.height() / 5));
    }
    show();
    raise();
    activateWindow();
    m_field->setFocus(Qt::ActiveWindowFocusReason);
    m_field->selectAll();
}

void ItemRenameSheet::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: the same as "取消".
    if (!m_answered) {
        m_answered = true;
        Q_EMIT cancelled();
    }
    QWidget::closeEvent(event);
}

void ItemRenameSheet::paintEvent(QPaintEvent*)
{
    // Its own background, also where it is drawn without the window system (pictures).
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void ItemRenameSheet::keyPressEvent(QKeyEvent* event)
{
    // No key of its own; Return and Esc stop here rather than reach another window.
    event->accept();
}

}  // namespace tessarine
