#include "app/windows/PasteStackListPlaceholder.h"

#include "app/coordinator/AppStore.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine {

PasteStackListPlaceholder::PasteStackListPlaceholder(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_list(new QListWidget(this))
    , m_pasteNext(new QPushButton(QStringLiteral("粘贴下一项"), this))
{
    // The panel never takes the keyboard from the application being pasted into.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_pasteNext->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_pasteNext);

    connect(m_pasteNext, &QPushButton::clicked, this, [this] {
        if (m_store)
            m_store->popAndPasteFromStack();
    });
    connect(&store, &AppStore::stackItemsChanged, this, &PasteStackListPlaceholder::reloadList);
    reloadList();
}

void PasteStackListPlaceholder::reloadList()
{
    m_list->clear();
    if (!m_store)
        return;
    for (const ClipboardItemRecord& record : m_store->stackItems())
        m_list->addItem(record.summaryTitle());
}

}  // namespace tessarine
