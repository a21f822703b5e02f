#include "app/views/settings/ApplicationPickerDialog.h"

#include "app/coordinator/AppStore.h"
#include "app/coordinator/SettingsServices.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kIconPixels = 24;
constexpr int kWidth = 420;
constexpr int kHeight = 460;
constexpr int kIDRole = Qt::UserRole;

}  // namespace

ApplicationPickerDialog::ApplicationPickerDialog(AppStore& store, SettingsServices& services, QWidget* parent)
    : QDialog(parent), m_applications(services.installedApplications())
{
    setWindowTitle(title);
    resize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setIconSize(QSize(kIconPixels, kIconPixels));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const InstalledApplication& application : m_applications) {
        auto* item = new QListWidgetItem(store.appIcon(application.bundleID),
                                         application.name + QStringLiteral("\n") + application.bundleID, m_list);
        item->setData(kIDRole, application.bundleID);
        item->setToolTip(application.bundleID);
    }
    layout->addWidget(m_list, 1);

    if (m_applications.isEmpty()) {
        auto* empty = new QLabel(emptyText, this);
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
    }

    auto* buttons = new QDialogButtonBox(this);
    m_confirm = buttons->addButton(QStringLiteral("忽略此应用"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    m_confirm->setEnabled(false);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &ApplicationPickerDialog::applyFilter);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_confirm->setEnabled(chosenApplication().has_value()); });
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (chosenApplication())
            accept();
    });
    m_search->setFocus();
}

std::optional<InstalledApplication> ApplicationPickerDialog::chosenApplication() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty() || selected.first()->isHidden())
        return std::nullopt;
    const QString id = selected.first()->data(kIDRole).toString();
    for (const InstalledApplication& application : m_applications) {
        if (application.bundleID == id)
            return application;
    }
    return std::nullopt;
}

bool ApplicationPickerDialog::choose(const QString& bundleID)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (!item->isHidden() && item->data(kIDRole).toString() == bundleID) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

QStringList ApplicationPickerDialog::listedIDs() const
{
    QStringList ids;
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->item(row)->isHidden())
            ids.append(m_list->item(row)->data(kIDRole).toString());
    }
    return ids;
}

void ApplicationPickerDialog::applyFilter(const QString& text)
{
    const QString needle = text.trimmed();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool matches = needle.isEmpty() || item->text().contains(needle, Qt::CaseInsensitive);
        item->setHidden(!matches);
        if (!matches)
            item->setSelected(false);
    }
    m_confirm->setEnabled(chosenApplication().has_value());
}

}  // namespace tessarine
