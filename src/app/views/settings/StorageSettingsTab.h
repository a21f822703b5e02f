#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace tessarine {

class AppStore;
class SettingsBindings;
class SettingsServices;

/// The "存储与清理" tab: the two retention limits, the storage figures, pruning now and
/// clearing the unpinned history after asking. Main thread.
class StorageSettingsTab final : public QWidget {
    Q_OBJECT
public:
    /// Valid limits of the two retention settings; a stored value outside them is shown and
    /// kept, but no pruning is run with it from here.
    static constexpr qint64 minimumHistoryCount = 1;
    static constexpr qint64 maximumHistoryCount = 1000000;
    static constexpr qint64 minimumRetentionDays = 1;
    static constexpr qint64 maximumRetentionDays = 3650;

    StorageSettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                       QWidget* parent = nullptr);
    ~StorageSettingsTab() override;

    /// Runs the pruning with the current limits, unless one of them is out of range.
    void pruneNow();
    /// Asks before deleting every unpinned item; confirming clears them.
    void requestClearUnpinnedHistory();
    /// The confirmation of the clear action while it is open.
    QMessageBox* clearConfirmation() const { return m_clearConfirmation.data(); }
    /// Shows the coordinator's storage figures.
    void refreshStatistics();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshRetentionMessage();
    std::optional<QString> retentionProblem() const;

    AppStore& m_store;
    QPointer<SettingsServices> m_services;
    SettingsBindings& m_bindings;
    QComboBox* m_countPicker = nullptr;
    QComboBox* m_daysPicker = nullptr;
    QLabel* m_retentionMessage = nullptr;
    QLabel* m_totalValue = nullptr;
    QLabel* m_sqliteValue = nullptr;
    QLabel* m_blobValue = nullptr;
    QPointer<QMessageBox> m_clearConfirmation;
};

}  // namespace tessarine
