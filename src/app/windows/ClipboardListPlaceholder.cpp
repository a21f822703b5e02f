#include "app/windows/ClipboardListPlaceholder.h"

#include "app/coordinator/AppStore.h"
#include "app/views/Appearance.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kItemIDRole = Qt::UserRole;

}  // namespace

ClipboardListPlaceholder::ClipboardListPlaceholder(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_list(new QListWidget(this))
{
    // The keyboard stays in the search field; the panel's keys move the selection.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    auto applyAppearance = [this] {
        QPalette palette = VeskTheme::controlPalette(Appearance::shared().colorScheme());
        palette.setColor(QPalette::Base, Qt::transparent);
        m_list->setPalette(palette);
    };
    applyAppearance();
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, applyAppearance);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 6, 14, 6);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (m_store)
            m_store->setSelectedItemID(item->data(kItemIDRole).toString());
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!m_store)
            return;
        const QString id = item->data(kItemIDRole).toString();
        for (const ClipboardItemRecord& record : m_store->items()) {
            if (record.id == id) {
                m_store->pasteItem(record);
                return;
            }
        }
    });
    connect(&store, &AppStore::itemsChanged, this, &ClipboardListPlaceholder::reloadList);
    connect(&store, &AppStore::selectedItemIDChanged, this, &ClipboardListPlaceholder::showSelection);
    reloadList();
}

void ClipboardListPlaceholder::reloadList()
{
    m_list->clear();
    if (!m_store)
        return;
    for (const ClipboardItemRecord& record : m_store->items()) {
        auto* row = new QListWidgetItem(record.summaryTitle(), m_list);
        row->setData(kItemIDRole, record.id);
    }
    showSelection();
}

void ClipboardListPlaceholder::showSelection()
{
    if (!m_store)
        return;
    const std::optional<ClipboardItemRecord> selected = m_store->selectedItem();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool isSelected = selected && item->data(kItemIDRole).toString() == selected->id;
        item->setSelected(isSelected);
        if (isSelected)
            m_list->scrollToItem(item);
    }
}

}  // namespace tessarine
