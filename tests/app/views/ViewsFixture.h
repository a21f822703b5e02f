#pragma once

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "core/system/GlobalHotKeyManager.h"
#include "platform/fake/FakePlatform.h"
#include "support/SampleHistory.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/system/PasteStackController.h"
#include "core/system/DirectPasteService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessarine {

// A real coordinator over the fake desktop and a history in a temporary folder, in
// the light appearance unless a test picks another. The monitor is stopped: copies
// are recorded by hand.
class ViewsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalHotKeyManager::shared().resetForTesting();
        ASSERT_TRUE(m_dataDir.isValid());
        m_fake.clock().setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        m_fake.keys().setTrusted(true);
        Appearance::shared().setOverride(ColorScheme::light);
        m_store = std::make_unique<AppStore>(m_fake.platform(), m_dataDir.path());
        m_store->monitor().stop();
    }

    void TearDown() override
    {
        m_store.reset();
        GlobalHotKeyManager::shared().resetForTesting();
        Appearance::shared().setOverride(std::nullopt);
    }

    AppStore& store() { return *m_store; }
    FakePlatform& fake() { return m_fake; }

    void copyText(const QString& text) { sample::copyText(m_fake, *m_store, text); }

    void completeDonation()
    {
        AppSettings settings = m_store->settings();
        settings.hasCompletedDonation = true;
        m_store->setSettings(settings);
    }

    FakePlatform m_fake;
    QTemporaryDir m_dataDir;
    std::unique_ptr<AppStore> m_store;
};

}  // namespace tessarine
