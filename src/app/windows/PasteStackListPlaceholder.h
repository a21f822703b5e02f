#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace tessarine {

class AppStore;

/// Stand-in content of the paste-stack panel until its real view arrives: the
/// queued items' titles and the button that pastes the next one.
class PasteStackListPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit PasteStackListPlaceholder(AppStore& store, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* pasteNextButton() const { return m_pasteNext; }

private:
    void reloadList();

    QPointer<AppStore> m_store;
    QListWidget* m_list;
    QPushButton* m_pasteNext;
};

}  // namespace tessarine
