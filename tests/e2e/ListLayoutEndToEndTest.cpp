// The list layout on a real X server: a double click on a row pastes into the window
// that was in front, and the recognised-text button's copy comes back as a new item.
#include "app/coordinator/AppStore.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryListView.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/panel/SplitDetailLayoutView.h"
#include "app/windows/FloatingClipboardPanel.h"
#include "app/windows/FloatingClipboardPanelController.h"
#include "core/system/GlobalHotKeyManager.h"
#include "platform/x11/X11Platform.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"
#include "support/WindowManagerSync.h"
#include "core/storage/ClipboardDatabase.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// Last: Xlib defines macros that clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tessarine {
namespace {

bool hasTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

/// Runs a tool without blocking the event loop (this process may own the clipboard).
bool runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {},
             QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(3000))
        return false;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000)) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString activeWindowName()
{
    QByteArray name;
    runTool(QStringLiteral("xdotool"), {"getactivewindow", "getwindowname"}, {}, &name);
    return QString::fromUtf8(name).trimmed();
}

/// A real click (or double click) of the X server at a point of the screen.
/// Sends `times` presses and releases of the first button where the pointer is, in one batch.
bool clickInOneBatch(int times)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    bool sent = true;
    for (int i = 0; i < times; ++i) {
        sent = XTestFakeButtonEvent(display, 1, 1, CurrentTime) != 0 && sent;
        sent = XTestFakeButtonEvent(display, 1, 0, CurrentTime) != 0 && sent;
    }
    XSync(display, 0);
    XCloseDisplay(display);
    return sent;
}

/// Clicks the first button `times` at `global`. The presses and releases reach the X server
/// in one batch, so their times are the server's: a click tool paused between two clicks on a
/// busy machine made them two single clicks, too far apart for a double click.
bool click(const QPoint& global, int times)
{
    if (!runTool(QStringLiteral("xdotool"),
                 {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}))
        return false;
    return clickInOneBatch(times);
}

class ListLayoutOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server");
        for (const char* tool : {"xdotool", "xclip"}) {
            if (!hasTool(tool))
                SKIP_OR_FAIL_UNDER_CI(tool << " is not installed");
        }
        ASSERT_TRUE(m_home.isValid());
        GlobalHotKeyManager::shared().resetForTesting();
        m_platform = std::make_unique<Platform>(makeX11Platform());
        if (!m_platform->keys->isTrusted(false))
            SKIP_OR_FAIL_UNDER_CI("the X server has no XTest");
        m_store = std::make_unique<AppStore>(*m_platform, m_home.filePath(QStringLiteral("Tessarine")));
        AppSettings settings = m_store->settings();
        settings.hasCompletedDonation = true;
        settings.enableImageOCR = false;
        m_store->setSettings(settings);
        m_panel = std::make_unique<FloatingClipboardPanelController>(*m_store, *m_platform);
        m_model = std::make_unique<HistoryListModel>(*m_store);
        m_thumbnails = std::make_unique<ItemThumbnailCache>(int(HistoryRowDelegate::tileSide));
        m_view =
            new SplitDetailLayoutView(*m_store, *m_platform->clock, *m_platform->pasteboard, *m_model, *m_thumbnails);
        m_panel->panel().setContent(m_view);
        m_store->setPanelController(m_panel.get());
    }

    void TearDown() override
    {
        if (m_store)
            m_store->setPanelController(nullptr);
        m_panel.reset();
        m_thumbnails.reset();
        m_model.reset();
        m_store.reset();
        m_platform.reset();
        GlobalHotKeyManager::shared().resetForTesting();
        if (m_textWindow.state() != QProcess::NotRunning) {
            const QList<quint32> windows = window_manager_sync::managedWindowsOf(m_textWindow.processId());
            m_textWindow.kill();
            m_textWindow.waitForFinished(3000);
            // The next test's windows get these windows' ids (see WindowManagerSync.h).
            EXPECT_TRUE(window_manager_sync::waitUntilWindowManagerLetGo(windows))
                << "the window manager still manages the ended text window";
        }
    }

    /// Another program copies `text`; true once the history lists it.
    bool copyElsewhere(const QString& text)
    {
        if (!runTool(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, text.toUtf8()))
            return false;
        return waitFor([&] { return listed(text).has_value(); }, 10000);
    }

    std::optional<ClipboardItemRecord> listed(const QString& text) const
    {
        for (const ClipboardItemRecord& item : m_store->items()) {
            if (item.textPreview == text)
                return item;
        }
        return std::nullopt;
    }

    /// Starts the text window and waits until it has the keyboard.
    bool startTextWindow()
    {
        m_textWindow.start(QStringLiteral(TESSARINE_TEXT_WINDOW), {m_output});
        if (!m_textWindow.waitForStarted(5000))
            return false;
        return waitFor([] { return activeWindowName() == QStringLiteral("Tessarine e2e text window"); }, 15000);
    }

    QString pasted() const
    {
        QFile file(m_output);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    /// Opens the panel as the hot key does, remembering the window in front.
    bool openPanel()
    {
        m_store->toggleMainPanel();
        return waitFor([&] { return m_panel->isVisible() && m_view->isVisible(); }, 5000)
            && waitFor([&] { return activeWindowName() == QStringLiteral("Tessarine"); }, 5000);
    }

    QTemporaryDir m_home;
    QString m_output = m_home.filePath(QStringLiteral("typed.txt"));
    QProcess m_textWindow;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<FloatingClipboardPanelController> m_panel;
    std::unique_ptr<HistoryListModel> m_model;
    std::unique_ptr<ItemThumbnailCache> m_thumbnails;
    SplitDetailLayoutView* m_view = nullptr;
};

TEST_F(ListLayoutOnX11, ADoubleClickOnARowPastesIntoTheWindowInFront)
{
    ASSERT_TRUE(startTextWindow());
    ASSERT_TRUE(copyElsewhere(QStringLiteral("list e2e older copy")));
    ASSERT_TRUE(copyElsewhere(QStringLiteral("list e2e newest copy")));
    ASSERT_TRUE(openPanel());
    HistoryListView& list = m_view->leftItemList();
    const auto wanted = listed(QStringLiteral("list e2e older copy"));
    ASSERT_TRUE(wanted.has_value());
    const int row = m_view->listModel().rowOf(wanted->id);
    ASSERT_GE(row, 0);
    const QPoint target = list.viewport()->mapToGlobal(list.rowRectInViewport(row).center());

    ASSERT_TRUE(click(target, 2));
    EXPECT_TRUE(waitFor([&] { return pasted() == QStringLiteral("list e2e older copy"); }, 10000))
        << "the text window holds: " << pasted().toStdString();
    EXPECT_TRUE(waitFor([&] { return !m_panel->isVisible(); }, 5000));
    EXPECT_EQ(m_store->items().first().id, wanted->id);
}

TEST_F(ListLayoutOnX11, TheRecognisedTextCopyIsRecordedAsANewItem)
{
    ClipboardItemRecord image;
    image.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    image.kind = ClipboardItemKind::image;
    image.textPreview = QStringLiteral("Image 64x64");
    image.checksum =
        QString::fromLatin1(QCryptographicHash::hash(image.id.toUtf8(), QCryptographicHash::Sha256).toHex());
    image.createdAt = QDateTime::currentDateTimeUtc();
    image.lastUsedAt = image.createdAt;
    m_store->database().upsertCapturedPackage(ExtractedClipboardPackage{image, std::nullopt, std::nullopt});
    const QString recognised = QStringLiteral("识别出的文字 recognised %1").arg(QCoreApplication::applicationPid());
    m_store->database().updateOCRText(recognised, image.id);
    m_store->refreshItems(false);
    ASSERT_TRUE(openPanel());
    m_store->setSelectedItemID(image.id);
    QPushButton* button = nullptr;
    ASSERT_TRUE(waitFor([&] {
        button = m_view->findChild<QPushButton*>(QStringLiteral("inspectorCopyOcrText"));
        return button != nullptr && button->isVisible();
    }));
    const QPoint centre = button->mapToGlobal(button->rect().center());
    ASSERT_TRUE(click(centre, 1));

    // The monitor records the copy as any other program's: a new text item, not our echo.
    ASSERT_TRUE(waitFor([&] { return listed(recognised).has_value(); }, 10000));
    const ClipboardItemRecord recorded = *listed(recognised);
    EXPECT_NE(recorded.id, image.id);
    EXPECT_EQ(recorded.kind, ClipboardItemKind::text);
    EXPECT_EQ(m_store->items().first().id, recorded.id);
    QByteArray onClipboard;
    ASSERT_TRUE(runTool(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, {}, &onClipboard));
    EXPECT_EQ(QString::fromUtf8(onClipboard), recognised);
}

}  // namespace
}  // namespace tessarine

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
