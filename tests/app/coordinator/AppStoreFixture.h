#pragma once

#include "app/coordinator/AppStore.h"
#include "app/coordinator/FakeWindowHosts.h"
#include "core/system/GlobalHotKeyManager.h"
#include "platform/fake/FakePlatform.h"
#include "support/PrintTo.h"
#include "support/SampleHistory.h"
#include "support/WaitFor.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/system/PasteStackController.h"
#include "core/system/DirectPasteService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QBuffer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace tessarine {

inline void PrintTo(const ClipboardItemRecord& item, std::ostream* os)
{
    *os << "ClipboardItemRecord(" << item.id.toStdString() << ", " << rawValue(item.kind).toStdString() << ")";
}

inline void PrintTo(PasteExecutionOutcome outcome, std::ostream* os)
{
    static const char* const names[] = {
        "pastedDirectly",         "copiedOnlyNeedsAccessibility", "copiedOnlyByPreference",
        "failedToRestorePayload", "copiedOnlyTargetNotActive",    "storedPayloadUnreadable"};
    *os << names[static_cast<int>(outcome)];
}

/// A coordinator on the fake platform with a real SQLite file in a temporary folder.
/// The coordinator is built on first use, so a test can prepare the platform first.
class AppStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalHotKeyManager::shared().resetForTesting();
        ASSERT_TRUE(m_dir.isValid());
        m_fake.workspace().setFrontApplication(editor());
    }

    void TearDown() override
    {
        m_store.reset();
        GlobalHotKeyManager::shared().resetForTesting();
    }

    QString dataFolder() const { return m_dir.filePath(QStringLiteral("Tessarine")); }

    AppStore& store()
    {
        if (!m_store)
            m_store = std::make_unique<AppStore>(m_fake.platform(), dataFolder());
        return *m_store;
    }

    /// Sets the history's count and age limits through the settings, as the settings window does.
    void limitHistory(qint64 maxItems, qint64 days)
    {
        AppSettings settings = store().settings();
        settings.maxHistoryCount = maxItems;
        settings.retentionDays = days;
        store().setSettings(settings);
    }

    /// Hands the coordinator the three windows, as the program does after construction.
    void attachWindows()
    {
        store().setPanelController(&m_panel);
        store().setStackPanelController(&m_stackPanel);
        store().setSettingsWindowController(&m_settingsWindow);
    }

    static RunningApplication editor()
    {
        return RunningApplication{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 1001, 0x1001};
    }
    static RunningApplication terminal()
    {
        return RunningApplication{QStringLiteral("org.example.Terminal"), QStringLiteral("Terminal"), 1002, 0x1002};
    }
    /// This program itself, as the workspace reports it (the fake's own process id).
    static RunningApplication ourselves()
    {
        return RunningApplication{QStringLiteral("tessarine"), QStringLiteral("Tessarine"), 4242, 0x2001};
    }

    /// Another application copies `items`; the monitor's capture pass runs at once instead
    /// of after its debounce, and this returns once the capture is written. Returns whether a
    /// capture pass was due (not paused).
    bool copy(const QList<PasteboardRepresentations>& items) { return sample::copy(m_fake, store(), items); }

    bool copyText(const QString& text) { return copy({{{PasteboardType::utf8PlainText, text.toUtf8()}}}); }

    /// Another application copies `text`; the capture is handed to the history's writer and
    /// this returns without waiting for its write.
    void copyTextWithoutWaiting(const QString& text)
    {
        m_fake.clock().advance(1);
        m_fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, text.toUtf8()}}});
        store().monitor().pollStep();
        store().monitor().stop();
        store().monitor().capturePass();
    }

    /// Runs the event loop until every write queued for the history is written and the list
    /// has followed it; false when that took too long.
    bool settle() { return sample::waitUntilHistoryWritten(store()); }

    /// A copy that a password manager marks as concealed.
    bool copySecret(const QString& text)
    {
        return copy({{{PasteboardType::utf8PlainText, text.toUtf8()},
                      {PasteboardType::concealed, QByteArrayLiteral("secret")}}});
    }

    static QByteArray pngBytes(int width, int height, Qt::GlobalColor colour)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    bool copyImage(int width, int height, Qt::GlobalColor colour = Qt::blue)
    {
        return copy({{{PasteboardType::png, pngBytes(width, height, colour)}}});
    }

    /// The listed item whose text preview is `text`.
    std::optional<ClipboardItemRecord> listed(const QString& text)
    {
        for (const ClipboardItemRecord& item : store().items()) {
            if (item.textPreview == text)
                return item;
        }
        return std::nullopt;
    }

    QString idOf(const QString& text)
    {
        const auto item = listed(text);
        EXPECT_TRUE(item.has_value()) << "not listed: " << text.toStdString();
        return item ? item->id : QString();
    }

    QStringList listedTexts()
    {
        QStringList texts;
        for (const ClipboardItemRecord& item : store().items())
            texts.append(item.textPreview);
        return texts;
    }

    /// Every stored item, read from the database itself.
    QList<ClipboardItemRecord> storedItems()
    {
        return store().database().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 10000);
    }

    /// Starts a paste and waits for its outcome.
    std::optional<PasteExecutionOutcome> awaitPaste(const std::function<void()>& start)
    {
        std::optional<PasteExecutionOutcome> outcome;
        const auto connection = QObject::connect(&store(), &AppStore::pasteFinished,
                                                 [&](PasteExecutionOutcome result) { outcome = result; });
        start();
        waitFor([&] { return outcome.has_value(); });
        QObject::disconnect(connection);
        return outcome;
    }

    /// The plain text on the fake clipboard, if any.
    std::optional<QByteArray> clipboardText()
    {
        for (const PasteboardRepresentations& item : m_fake.pasteboard().items()) {
            for (const auto& [type, bytes] : item) {
                if (type == PasteboardType::utf8PlainText)
                    return bytes;
            }
        }
        return std::nullopt;
    }

    QTemporaryDir m_dir;
    FakePlatform m_fake;
    QStringList m_windowLog;
    FakeClipboardPanelHost m_panel{m_windowLog};
    FakePasteStackPanelHost m_stackPanel{m_windowLog};
    FakeSettingsWindowHost m_settingsWindow{m_windowLog};
    std::unique_ptr<AppStore> m_store;
};

}  // namespace tessarine
