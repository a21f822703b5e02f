#include "app/windows/ClipboardListPlaceholder.h"

#include "app/coordinator/AppStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kItemIDRole = Qt::UserRole;

}  // namespace

ClipboardListPlaceholder::ClipboardListPlaceholder(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_searchField(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_toast(new QLabel(this))
{
    m_searchField->setPlaceholderText(QStringLiteral("搜索"));
    m_searchField->setClearButtonEnabled(true);
    // The keyboard stays in the search field; the panel's keys move the selection.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_toast->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->addWidget(m_searchField);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_toast);
    setFocusProxy(m_searchField);

    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_store && m_store->searchQuery() != text)
            m_store->setSearchQuery(text);
    });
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
    connect(&store, &AppStore::searchQueryChanged, this, [this] {
        if (m_store && m_searchField->text() != m_store->searchQuery())
            m_searchField->setText(m_store->searchQuery());
    });
    connect(&store, &AppStore::toastMessageChanged, this, [this] {
        m_toast->setText(m_store ? m_store->toastMessage().value_or(QString()) : QString());
    });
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
