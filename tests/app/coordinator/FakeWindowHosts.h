#pragma once

#include "app/coordinator/WindowHosts.h"
#include "core/models/AppSettings.h"

#include <QStringList>

namespace tessarine {

// Windows that only remember what they were asked, in one shared log.

class FakeClipboardPanelHost final : public ClipboardPanelHost {
public:
    explicit FakeClipboardPanelHost(QStringList& log) : m_log(log) {}

    bool isVisible() const override { return m_visible; }
    void relayoutForMode(PanelLayoutMode mode, bool animated) override
    {
        m_log.append(QStringLiteral("panel.relayout(%1,%2)")
                         .arg(rawValue(mode), animated ? QStringLiteral("animated") : QStringLiteral("still")));
    }
    void makeKeyAndOrderFront() override
    {
        m_visible = true;
        m_log.append(QStringLiteral("panel.makeKeyAndOrderFront"));
    }
    void orderOut() override
    {
        m_visible = false;
        m_log.append(QStringLiteral("panel.orderOut"));
    }
    void installEventMonitors() override { m_log.append(QStringLiteral("panel.installEventMonitors")); }
    void removeEventMonitors() override { m_log.append(QStringLiteral("panel.removeEventMonitors")); }
    void applyScreenSharingPolicy(bool hide) override
    {
        m_log.append(
            QStringLiteral("panel.sharing(%1)").arg(hide ? QStringLiteral("none") : QStringLiteral("readOnly")));
    }

    void setVisible(bool visible) { m_visible = visible; }

private:
    QStringList& m_log;
    bool m_visible = false;
};

class FakePasteStackPanelHost final : public PasteStackPanelHost {
public:
    explicit FakePasteStackPanelHost(QStringList& log) : m_log(log) {}

    bool isVisible() const override { return m_visible; }
    void positionTopRight() override { m_log.append(QStringLiteral("stack.positionTopRight")); }
    void orderFrontRegardless() override
    {
        m_visible = true;
        m_log.append(QStringLiteral("stack.orderFrontRegardless"));
    }
    void orderOut() override
    {
        m_visible = false;
        m_log.append(QStringLiteral("stack.orderOut"));
    }
    void applyScreenSharingPolicy(bool hide) override
    {
        m_log.append(
            QStringLiteral("stack.sharing(%1)").arg(hide ? QStringLiteral("none") : QStringLiteral("readOnly")));
    }

private:
    QStringList& m_log;
    bool m_visible = false;
};

class FakeSettingsWindowHost final : public SettingsWindowHost {
public:
    explicit FakeSettingsWindowHost(QStringList& log) : m_log(log) {}

    void showWindowAndActivate() override { m_log.append(QStringLiteral("settings.showWindowAndActivate")); }

private:
    QStringList& m_log;
};

}  // namespace tessarine
