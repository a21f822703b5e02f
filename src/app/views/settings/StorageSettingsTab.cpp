#include "app/views/settings/StorageSettingsTab.h"

#include "app/coordinator/AppStore.h"
#include "app/coordinator/SettingsServices.h"
#include "app/views/settings/SettingsBindings.h"
#include "app/views/settings/SettingsForm.h"
#include "core/models/ClipboardModels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessarine {

namespace {

const QString kClearQuestion = QStringLiteral("清空所有未固定的剪贴板历史？");
const QString kClearDetail = QStringLiteral("已固定与归属钉板的条目会保留；其余历史记录将被删除，且无法恢复。");

}  // namespace

StorageSettingsTab::StorageSettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                                       QWidget* parent)
    : QWidget(parent), m_store(store), m_services(&services), m_bindings(bindings)
{
    auto* tabLayout = new QVBoxLayout(this);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* page = new SettingsFormPage;

    auto* retention = new SettingsSection(QStringLiteral("自动保留策略（已固定与归属钉板的条目永久保留）"));
    m_countPicker = m_bindings.picker(QStringLiteral("maxHistoryCount"),
                                      {{QStringLiteral("500 条"), 500},
                                       {QStringLiteral("2,000 条（推荐）"), 2000},
                                       {QStringLiteral("5,000 条"), 5000},
                                       {QStringLiteral("10,000 条"), 10000}},
                                      &AppSettings::maxHistoryCount, QStringLiteral("条"));
    m_daysPicker = m_bindings.picker(QStringLiteral("retentionDays"),
                                     {{QStringLiteral("7 天"), 7},
                                      {QStringLiteral("30 天"), 30},
                                      {QStringLiteral("90 天（推荐）"), 90},
                                      {QStringLiteral("365 天"), 365}},
                                     &AppSettings::retentionDays, QStringLiteral("天"));
    retention->addRow(SettingsForm::labelledRow(QStringLiteral("最大历史条目数量"), m_countPicker));
    retention->addRow(SettingsForm::labelledRow(QStringLiteral("自动清理过期天数"), m_daysPicker));
    m_retentionMessage = SettingsForm::messageLabel();
    m_retentionMessage->setObjectName(QStringLiteral("retentionMessage"));
    retention->addRow(m_retentionMessage);
    m_retentionMessage->hide();
    page->addSection(retention);

    auto* figures = new SettingsSection(QStringLiteral("当前冷热分离存储统计"));
    auto value = [](const QString& objectName) {
        auto* label = new QLabel;
        label->setObjectName(objectName);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SettingsForm::useSecondaryColour(*label);
        return label;
    };
    m_totalValue = value(QStringLiteral("totalItems"));
    m_sqliteValue = value(QStringLiteral("sqliteFileBytes"));
    m_blobValue = value(QStringLiteral("externalBlobBytes"));
    figures->addRow(SettingsForm::labelledRow(QStringLiteral("历史记录总数"), m_totalValue));
    figures->addRow(SettingsForm::labelledRow(QStringLiteral("SQLite + FTS5 索引库体积"), m_sqliteValue));
    figures->addRow(SettingsForm::labelledRow(QStringLiteral("外部大文件对象池 (Blobs)"), m_blobValue));

    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    auto* prune = new QPushButton(QStringLiteral("立即执行过期裁剪与孤儿文件回收"), buttons);
    prune->setObjectName(QStringLiteral("pruneNow"));
    prune->setAutoDefault(false);
    buttonLayout->addWidget(prune);
    buttonLayout->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("清空所有未固定历史"), buttons);
    clear->setObjectName(QStringLiteral("clearUnpinned"));
    clear->setAutoDefault(false);
    clear->setProperty("settingsColour", QStringLiteral("destructive"));
    buttonLayout->addWidget(clear);
    connect(prune, &QPushButton::clicked, this, &StorageSettingsTab::pruneNow);
    connect(clear, &QPushButton::clicked, this, &StorageSettingsTab::requestClearUnpinnedHistory);
    figures->addRow(buttons);
    page->addSection(figures);
    tabLayout->addWidget(page);
    // The limits' pickers are the bindings'; the message under them follows the settings too.
    connect(&store, &AppStore::settingsChanged, this, &StorageSettingsTab::refreshRetentionMessage);
    refreshRetentionMessage();
    refreshStatistics();
}

StorageSettingsTab::~StorageSettingsTab()
{
    // A tab taken away while shown sends itself no hide event.
    if (m_services && isVisible())
        m_services->setStorageStatsShown(false);
}

void StorageSettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown, the figures are counted now and again after every capture.
    if (m_services)
        m_services->setStorageStatsShown(true);
}

void StorageSettingsTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_services)
        m_services->setStorageStatsShown(false);
}

std::optional<QString> StorageSettingsTab::retentionProblem() const
{
    const AppSettings& settings = m_store.settings();
    if (settings.maxHistoryCount < minimumHistoryCount || settings.maxHistoryCount > maximumHistoryCount)
        return QStringLiteral("已保存的最大历史条目数量 %1 超出范围（%2–%3 条），请重新选择。")
            .arg(SettingsForm::groupedNumber(settings.maxHistoryCount),
                 SettingsForm::groupedNumber(minimumHistoryCount), SettingsForm::groupedNumber(maximumHistoryCount));
    if (settings.retentionDays < minimumRetentionDays || settings.retentionDays > maximumRetentionDays)
        return QStringLiteral("已保存的自动清理天数 %1 超出范围（%2–%3 天），请重新选择。")
            .arg(SettingsForm::groupedNumber(settings.retentionDays), SettingsForm::groupedNumber(minimumRetentionDays),
                 SettingsForm::groupedNumber(maximumRetentionDays));
    return std::nullopt;
}

void StorageSettingsTab::refreshRetentionMessage()
{
    SettingsForm::showMessage(*m_retentionMessage, retentionProblem().value_or(QString()));
}

void StorageSettingsTab::pruneNow()
{
    if (const auto problem = retentionProblem()) {
        SettingsForm::showMessage(*m_retentionMessage, *problem + QStringLiteral("在此之前不执行裁剪。"));
        return;
    }
    if (m_services)
        m_services->pruneHistoryNow();
}

void StorageSettingsTab::requestClearUnpinnedHistory()
{
    if (m_clearConfirmation) {
        m_clearConfirmation->raise();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, kClearQuestion, kClearQuestion, QMessageBox::NoButton, this);
    box->setInformativeText(kClearDetail);
    QPushButton* confirm = box->addButton(QStringLiteral("清空"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmClear"));
    QPushButton* cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* clicked) {
        if (clicked == confirm)
            m_store.clearUnpinnedHistory();
    });
    m_clearConfirmation = box;
    box->open();
}

void StorageSettingsTab::refreshStatistics()
{
    const StorageStats& stats = m_store.storageStats();
    m_totalValue->setText(QString::number(stats.totalItems) + QStringLiteral(" 条（含 ")
                          + QString::number(stats.pinnedItems) + QStringLiteral(" 条已固定）"));
    m_sqliteValue->setText(formatFileByteCount(stats.sqliteFileBytes));
    m_blobValue->setText(formatFileByteCount(stats.externalBlobBytes));
}

}  // namespace tessarine
