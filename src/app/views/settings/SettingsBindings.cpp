#include "app/views/settings/SettingsBindings.h"

#include "app/coordinator/AppStore.h"
#include "app/views/settings/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>

namespace tessarine {

SettingsBindings::SettingsBindings(AppStore& store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(&store, &AppStore::settingsChanged, this, &SettingsBindings::refresh);
}

QCheckBox* SettingsBindings::toggle(const QString& objectName, const QString& text, bool AppSettings::*field)
{
    auto* toggle = new QCheckBox(text);
    toggle->setObjectName(objectName);
    toggle->setChecked(m_store.settings().*field);
    m_toggles.append({toggle, field});
    connect(toggle, &QCheckBox::toggled, this,
            [this, field](bool on) { write([field, on](AppSettings& s) { s.*field = on; }); });
    return toggle;
}

QCheckBox* SettingsBindings::unavailableToggle(const QString& objectName, const QString& text, bool AppSettings::*field,
                                               const QString& help)
{
    auto* toggle = new QCheckBox(text);
    toggle->setObjectName(objectName);
    toggle->setChecked(m_store.settings().*field);
    toggle->setEnabled(false);
    toggle->setToolTip(help);
    // Shown for what is stored; never written from here.
    m_toggles.append({toggle, field});
    return toggle;
}

QComboBox* SettingsBindings::picker(const QString& objectName, const QList<std::pair<QString, qint64>>& options,
                                    qint64 AppSettings::*field, const QString& unit)
{
    auto* picker = new QComboBox;
    picker->setObjectName(objectName);
    // A stored value shown as an extra entry widens the box instead of being cut.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& [text, value] : options)
        picker->addItem(text, value);
    picker->setProperty("optionCount", options.size());
    picker->setProperty("unit", unit);
    m_pickers.append({picker, field});
    connect(picker, &QComboBox::activated, this, [this, picker, field](int index) {
        const qint64 value = picker->itemData(index).toLongLong();
        if (index >= picker->property("optionCount").toInt())
            return;  // the stored value shown as it is
        write([field, value](AppSettings& s) { s.*field = value; });
    });
    refreshPickers();
    return picker;
}

void SettingsBindings::write(const std::function<void(AppSettings&)>& change)
{
    AppSettings settings = m_store.settings();
    change(settings);
    m_store.setSettings(settings);
}

void SettingsBindings::show(QCheckBox* toggle, bool AppSettings::*field)
{
    toggle->setChecked(m_store.settings().*field);
    m_toggles.append({toggle, field});
}

void SettingsBindings::refresh()
{
    const AppSettings& settings = m_store.settings();
    for (const auto& [toggle, field] : m_toggles) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(settings.*field);
    }
    refreshPickers();
}

void SettingsBindings::refreshPickers()
{
    const AppSettings& settings = m_store.settings();
    for (const auto& [picker, field] : m_pickers) {
        const QSignalBlocker blocker(picker);
        const int optionCount = picker->property("optionCount").toInt();
        while (picker->count() > optionCount)
            picker->removeItem(picker->count() - 1);
        const qint64 stored = settings.*field;
        int index = picker->findData(stored);
        if (index < 0) {
            // A value from elsewhere (an older version, a hand edit) is shown, not replaced.
            picker->addItem(QStringLiteral("%1 %2（当前值）")
                                .arg(SettingsForm::groupedNumber(stored), picker->property("unit").toString()),
                            stored);
            index = picker->count() - 1;
        }
        picker->setCurrentIndex(index);
    }
}

}  // namespace tessarine
