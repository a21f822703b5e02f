#pragma once

#include "app/coordinator/FakeWindowHosts.h"
#include "app/windows/WindowsFixture.h"
#include "core/models/AppSettings.h"
#include "support/PrintTo.h"

#include <QList>
#include <QSet>

#include <optional>

namespace tessarine {

inline void PrintTo(const HotKeyCombo& combo, std::ostream* os)
{
    *os << "HotKeyCombo(" << combo.keyCode << ", " << combo.carbonModifiers << ")";
}

// A coordinator over the fake desktop with its windows attached, for the settings views.
class SettingsFixture : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        store().setPanelController(&m_panel);
        store().setStackPanelController(&m_stackPanel);
        store().setSettingsWindowController(&m_settingsWindow);
    }

    /// The settings as they were last saved to the user defaults.
    std::optional<AppSettings> savedSettings()
    {
        const auto bytes = fake().userDefaults().data(AppSettings::settingsKey);
        if (!bytes)
            return std::nullopt;
        return AppSettings::fromJson(*bytes);
    }

    /// The combinations the hot-key backend holds now.
    QSet<QPair<quint32, quint32>> grabbedCombos()
    {
        QSet<QPair<quint32, quint32>> combos;
        for (const HotKeyCombo& combo : fake().hotKeys().registrations())
            combos.insert({combo.keyCode, combo.carbonModifiers});
        return combos;
    }

    static QPair<quint32, quint32> pair(const HotKeyCombo& combo) { return {combo.keyCode, combo.carbonModifiers}; }

    void changeSettings(const std::function<void(AppSettings&)>& change)
    {
        AppSettings settings = store().settings();
        change(settings);
        store().setSettings(settings);
    }

    QStringList m_windowLog;
    FakeClipboardPanelHost m_panel{m_windowLog};
    FakePasteStackPanelHost m_stackPanel{m_windowLog};
    FakeSettingsWindowHost m_settingsWindow{m_windowLog};
};

}  // namespace tessarine
