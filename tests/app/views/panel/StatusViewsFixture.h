#pragma once

#include "app/views/ViewsFixture.h"
#include "app/views/panel/EmptyStateView.h"
#include "app/views/panel/FooterShortcutBar.h"
#include "app/views/panel/MainPanelRootView.h"
#include "app/views/panel/PermissionBannerView.h"

#include <QApplication>

#include <memory>

namespace tessarine {

/// The panel's root view, shown, over a real coordinator: its status views (banner,
/// empty state, footer) follow the coordinator's state as they do in the panel.
class StatusViews : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        m_root = std::make_unique<MainPanelRootView>(store(), fake().clock(), fake().pasteboard());
        m_root->resize(900, 540);
        m_root->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        m_root.reset();
        ViewsFixture::TearDown();
    }

    PermissionBannerView& banner() { return *m_root->bannerView(); }
    EmptyStateView& emptyState() { return *m_root->emptyStateView(); }
    FooterShortcutBar& footer() { return *m_root->footerBar(); }
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(m_root.get()); }

    void setDirectPaste(bool enabled)
    {
        AppSettings settings = store().settings();
        settings.enableDirectPaste = enabled;
        store().setSettings(settings);
    }

    std::unique_ptr<MainPanelRootView> m_root;
};

}  // namespace tessarine
