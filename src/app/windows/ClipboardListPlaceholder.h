#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tessarine {

class AppStore;

/// Stand-in content of the clipboard panel until its real views arrive: a search
/// field, the listed items' titles with the selection highlighted, and the toast line.
class ClipboardListPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardListPlaceholder(AppStore& store, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_searchField; }
    QListWidget* list() const { return m_list; }
    QLabel* toastLabel() const { return m_toast; }

private:
    void reloadList();
    void showSelection();

    QPointer<AppStore> m_store;
    QLineEdit* m_searchField;
    QListWidget* m_list;
    QLabel* m_toast;
};

}  // namespace tessarine
