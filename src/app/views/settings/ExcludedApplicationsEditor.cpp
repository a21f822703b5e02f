#include "app/views/settings/ExcludedApplicationsEditor.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/settings/ApplicationPickerDialog.h"
#include "app/views/settings/SettingsForm.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kIconPoints = 18;
constexpr qreal kIDPoints = 12;
constexpr int kTrashPixels = 16;

const QString kEmptyID = QStringLiteral("请输入要忽略的应用 ID");
const QString kIDTooLong = QStringLiteral("应用 ID 过长（最多 255 个字符）");
const QString kIDWithSpace = QStringLiteral("应用 ID 不能包含空格");
const QString kIDWithSlash = QStringLiteral("应用 ID 不能包含斜杠或控制字符");
const QString kAlreadyExcluded = QStringLiteral("「%1」已在黑名单中");

}  // namespace

ExcludedApplicationsEditor::ExcludedApplicationsEditor(AppStore& store, SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_store(store), m_services(services)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    layout->addLayout(m_rows);

    auto* input = new QHBoxLayout;
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("excludedInput"));
    m_input->setPlaceholderText(inputPlaceholder);
    m_input->setToolTip(inputHelp);
    m_input->setClearButtonEnabled(false);
    input->addWidget(m_input, 1);
    m_add = new QPushButton(addTitle, this);
    m_add->setAutoDefault(false);
    input->addWidget(m_add);
    m_choose = new QPushButton(chooseTitle, this);
    m_choose->setAutoDefault(false);
    input->addWidget(m_choose);
    layout->addLayout(input);

    m_message = SettingsForm::messageLabel();
    m_message->setParent(this);
    layout->addWidget(m_message);

    connect(m_add, &QPushButton::clicked, this, &ExcludedApplicationsEditor::addTypedApplication);
    connect(m_input, &QLineEdit::returnPressed, this, &ExcludedApplicationsEditor::addTypedApplication);
    connect(m_input, &QLineEdit::textEdited, this, [this] { SettingsForm::showMessage(*m_message, QString()); });
    connect(m_choose, &QPushButton::clicked, this, &ExcludedApplicationsEditor::pickApplicationToExclude);
    connect(&store, &AppStore::settingsChanged, this, &ExcludedApplicationsEditor::rebuildRows);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, [this] {
        m_shown.clear();
        rebuildRows();
    });
    rebuildRows();
}

std::optional<QString> ExcludedApplicationsEditor::problemWithID(const QString& trimmedID)
{
    if (trimmedID.isEmpty())
        return kEmptyID;
    if (trimmedID.size() > maximumIDLength)
        return kIDTooLong;
    for (const QChar c : trimmedID) {
        if (c.isSpace())
            return kIDWithSpace;
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return kIDWithSlash;
    }
    return std::nullopt;
}

void ExcludedApplicationsEditor::addTypedApplication()
{
    const QString id = m_input->text().trimmed();
    if (const auto problem = problemWithID(id)) {
        SettingsForm::showMessage(*m_message, *problem);
        return;
    }
    AppSettings settings = m_store.settings();
    if (settings.excludedBundleIDs.contains(id)) {
        SettingsForm::showMessage(*m_message, kAlreadyExcluded.arg(id));
        return;
    }
    settings.excludedBundleIDs.append(id);
    SettingsForm::showMessage(*m_message, QString());
    m_store.setSettings(settings);
    m_input->clear();
}

void ExcludedApplicationsEditor::pickApplicationToExclude()
{
    if (m_picker) {
        m_picker->raise();
        m_picker->activateWindow();
        return;
    }
    m_picker = new ApplicationPickerDialog(m_store, m_services, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    m_picker->setWindowModality(Qt::WindowModal);
    connect(m_picker, &QDialog::accepted, this, [this, picker = m_picker] {
        if (const auto application = picker->chosenApplication())
            addChosenApplication(application->bundleID);
    });
    m_picker->open();
}

void ExcludedApplicationsEditor::addChosenApplication(const QString& bundleID)
{
    // The catalogue's identifiers are desktop-file ids; one that is not cannot match a window.
    if (const auto problem = problemWithID(bundleID)) {
        SettingsForm::showMessage(*m_message, *problem);
        return;
    }
    AppSettings settings = m_store.settings();
    if (settings.excludedBundleIDs.contains(bundleID)) {
        SettingsForm::showMessage(*m_message, kAlreadyExcluded.arg(bundleID));
        return;
    }
    settings.excludedBundleIDs.append(bundleID);
    SettingsForm::showMessage(*m_message, QString());
    m_store.setSettings(settings);
}

void ExcludedApplicationsEditor::removeApplication(const QString& bundleID)
{
    AppSettings settings = m_store.settings();
    settings.excludedBundleIDs.removeAll(bundleID);
    m_store.setSettings(settings);
}

QStringList ExcludedApplicationsEditor::shownIDs() const
{
    return m_shown;
}

QPushButton* ExcludedApplicationsEditor::removeButton(int index) const
{
    QLayoutItem* item = m_rows->itemAt(index);
    if (!item || !item->widget())
        return nullptr;
    return item->widget()->findChild<QPushButton*>(QStringLiteral("removeExcluded"));
}

void ExcludedApplicationsEditor::rebuildRows()
{
    const QStringList ids = m_store.settings().excludedBundleIDs;
    if (ids == m_shown && m_rows->count() == ids.size())
        return;
    m_shown = ids;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // Later: the click that removed an entry is still being delivered to its row.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const QIcon trash = SymbolGlyphs::icon("trash"_sym, VeskTheme::systemRed(scheme), kTrashPixels);
    for (const QString& id : ids) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("excludedRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(row);
        icon->setFixedSize(kIconPoints, kIconPoints);
        icon->setPixmap(m_store.appIcon(id).pixmap(kIconPoints, kIconPoints));
        icon->setScaledContents(true);
        layout->addWidget(icon, 0, Qt::AlignVCenter);
        auto* name = new QLabel(id, row);
        name->setObjectName(QStringLiteral("excludedID"));
        name->setFont(VeskTheme::monospacedFont(kIDPoints));
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(name, 1, Qt::AlignVCenter);
        auto* remove = new QPushButton(trash, QString(), row);
        remove->setObjectName(QStringLiteral("removeExcluded"));
        remove->setFlat(true);
        remove->setAutoDefault(false);
        remove->setToolTip(QStringLiteral("从黑名单移除"));
        remove->setCursor(Qt::PointingHandCursor);
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        // The row's identifier, not its position: the list may change before the click.
        connect(remove, &QPushButton::clicked, this, [this, id] { removeApplication(id); });
        m_rows->addWidget(row);
    }
}

}  // namespace tessarine
