#pragma once

#include "app/coordinator/AppStore.h"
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

// A real coordinator over the fake desktop and a history in a temporary folder.
class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalHotKeyManager::shared().resetForTesting();
        ASSERT_TRUE(m_dataDir.isValid());
        m_fake.clock().setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        m_store = std::make_unique<AppStore>(m_fake.platform(), m_dataDir.path());
    }

    // The shared hot-key manager must not keep this test's fake backend.
    void TearDown() override
    {
        m_store.reset();
        GlobalHotKeyManager::shared().resetForTesting();
    }

    AppStore& store() { return *m_store; }
    FakePlatform& fake() { return m_fake; }

    /// A copy made in another application, recorded the way the monitor records it.
    void copyText(const QString& text)
    {
        m_fake.clock().advance(60);
        m_fake.pasteboard().simulateCopy({{{QStringLiteral("public.utf8-plain-text"), text.toUtf8()}}});
        m_store->monitor().pollStep();
        m_store->monitor().capturePass();
        // The pass is done; no timer may run it again later and reset the selection.
        m_store->monitor().stop();
        sample::waitUntilCapturesStored(*m_store);
    }

    /// The texts of the listed items, newest first.
    QStringList listedTexts() const
    {
        QStringList texts;
        for (const ClipboardItemRecord& item : m_store->items())
            texts << item.textPreview;
        return texts;
    }

    QString selectedText() const
    {
        const auto item = m_store->selectedItem();
        return item ? item->textPreview : QString();
    }

    /// The plain text now on the (fake) clipboard.
    QString clipboardText()
    {
        return m_fake.pasteboard().string(QStringLiteral("public.utf8-plain-text")).value_or(QString());
    }

    FakePlatform m_fake;
    QTemporaryDir m_dataDir;
    std::unique_ptr<AppStore> m_store;
};

}  // namespace tessarine
