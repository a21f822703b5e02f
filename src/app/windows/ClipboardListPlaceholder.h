#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;

namespace tessarine {

class AppStore;

/// Stand-in history view of the clipboard panel until the list layout and the card
/// deck arrive: the listed items' titles with the selection highlighted.
class ClipboardListPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardListPlaceholder(AppStore& store, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }

private:
    void reloadList();
    void showSelection();

    QPointer<AppStore> m_store;
    QListWidget* m_list;
};

}  // namespace tessarine
