#include "app/views/panel/EmptyStateView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskTheme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarine {

namespace {

const QString kEmptyHistoryTitle = QStringLiteral("暂无剪贴板记录");
const QString kEmptyHistorySubtitle = QStringLiteral("在任意应用中按 Ctrl+C 复制内容，这里会自动实时归档");
const QString kNoMatchTitle = QStringLiteral("未找到匹配的剪贴板条目");
const QString kNoMatchSubtitle = QStringLiteral("支持匹配正文字段、代码符号、来源应用名及图片内 OCR 文字");

}  // namespace

EmptyStateView::EmptyStateView(AppStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_badge(new SymbolView(this)),
      m_title(new QLabel(this)),
      m_subtitle(new QLabel(this))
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
    const ColorScheme scheme = Appearance::shared().colorScheme();
    // Exactly as typed: a search of spaces is a search.
    const bool searching = !m_store->searchQuery().isEmpty();
    m_badge->setSymbol(searching ? "magnifyingglass"_sym : "doc.on.clipboard"_sym, 28, VeskTheme::brandIndigo());
    m_title->setText(searching ? kNoMatchTitle : kEmptyHistoryTitle);
    m_subtitle->setText(searching ? kNoMatchSubtitle : kEmptyHistorySubtitle);
    VeskTheme::setTextColor(m_title, VeskTheme::primaryLabel(scheme));
    VeskTheme::setTextColor(m_subtitle, VeskTheme::secondaryLabel(scheme));
    update();
}

void EmptyStateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Appearance::shared().colorScheme() == ColorScheme::dark;
    painter.setPen(Qt::NoPen);
    painter.setBrush(VeskTheme::withOpacity(VeskTheme::brandIndigo(), dark ? 0.16 : 0.10));
    painter.drawEllipse(QRectF(m_badge->geometry()));
}

}  // namespace tessarine
