#include "platform/x11/X11ClipboardLoader.h"
#include "platform/x11/X11ClipboardMapping.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/XcbAtom.h"
#include "support/GeneratedImages.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"
#include "ClipboardOwners.h"
#include "OwnerNotices.h"
#include "X11PasteboardFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <sys/ioctl.h>
#include <xcb/xcb.h>

#include <mutex>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace Qt::StringLiterals;
using namespace clipboard_owners;

namespace {

class X11Clipboard : public X11PasteboardFixture {
protected:
    // Waits until the clipboard has changed since `count`.
    bool waitForChange(int count)
    {
        return waitUntil([&] { return m_pasteboard->changeCount() != count; }, 5000);
    }

    // Waits until another client's copy, made since the notices were cleared, is on the
    // clipboard and this program has heard of it.
    bool waitForContent()
    {
        return waitUntil([&] { return m_notices.anotherClientOwnsAnnounced() && m_pasteboard->itemCount() > 0; }, 5000);
    }

    std::unique_ptr<Owner> copyWithXclip(const QString& target, const QByteArray& bytes)
    {
        m_notices.clear();
        auto owner = xclipCopy(target, bytes);
        EXPECT_TRUE(owner && waitForContent()) << "xclip did not take the clipboard";
        return owner;
    }

    // What another client reads for `target`, while our event loop keeps serving.
    QByteArray readWithXclip(const QString& target)
    {
        QProcess reader;
        reader.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, target});
        waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 5000);
        return reader.readAllStandardOutput();
    }

    // Runs the event loop until this program has heard the server name `owner` as the
    // clipboard's owner.
    bool waitUntilAnnounced(quint32 owner)
    {
        return waitUntil([&] { return m_notices.announced.contains(owner); }, 8000);
    }

    // A PNG copy whose owner holds its answer while a first load reads it; a second load,
    // started once this program has heard of the copy, must take that read over instead of
    // asking the owner again, and report in the first one's place.
    void expectASecondLoadToTakeOverTheFirst(bool eventLoopIdleSinceTheCopy)
    {
        const QByteArray png = test::solidPng(64, 48);
        auto owner = exactCopy({{u"image/png"_s, png, OfferedTarget::heldUntilReleased}}, m_folder);
        ASSERT_TRUE(owner);
        const quint32 window = m_notices.currentOwner();
        int firstReady = 0;
        m_pasteboard->loadContents([&] { ++firstReady; });
        ASSERT_TRUE(owner->waitUntilAsked(u"image/png"_s, 8000));
        if (eventLoopIdleSinceTheCopy) {
            ASSERT_FALSE(m_notices.announced.contains(window)) << "the event loop has not run since the copy";
        }

        ASSERT_TRUE(waitUntilAnnounced(window));
        std::optional<QByteArray> read;
        bool secondReady = false;
        m_pasteboard->loadContents([&] {
            secondReady = true;
            read = m_pasteboard->data(0, PasteboardType::png);
        });
        owner->release();
        ASSERT_TRUE(waitUntil([&] { return secondReady; }, 8000));
        EXPECT_EQ(read, png);
        EXPECT_EQ(firstReady, 0) << "the newer load reports in its place";
        EXPECT_EQ(owner->asked(), QStringList{u"image/png"_s});
    }

    QTemporaryDir m_folder;
};

TEST_F(X11Clipboard, ReadsPlainTextCopiedByAnotherClient)
{
    auto owner = copyWithXclip(u"UTF8_STRING"_s, u"héllo wörld"_s.toUtf8());
    ASSERT_EQ(m_pasteboard->itemCount(), 1);
    EXPECT_EQ(m_pasteboard->types(0), QStringList{PasteboardType::utf8PlainText});
    EXPECT_EQ(m_pasteboard->data(0, PasteboardType::utf8PlainText), u"héllo wörld"_s.toUtf8());
    EXPECT_EQ(m_pasteboard->string(PasteboardType::utf8PlainText), u"héllo wörld"_s);
    EXPECT_FALSE(m_pasteboard->contentsUnreadable());
}

TEST_F(X11Clipboard, MapsMimeTypesAndHidesSelectionBookkeeping)
{
    auto owner = copyWithXclip(u"text/html"_s, "<p>Hi</p>");
    ASSERT_EQ(m_pasteboard->itemCount(), 1);
    EXPECT_EQ(m_pasteboard->types(0), QStringList{PasteboardType::html});
    EXPECT_EQ(m_pasteboard->data(0, PasteboardType::html), QByteArray("<p>Hi</p>"));
}

TEST_F(X11Clipboard, SplitsAFileListIntoOneItemPerFile)
{
    auto owner = copyWithXclip(u"text/uri-list"_s, "file:///tmp/a.txt\r\nfile:///tmp/b%20c.txt\r\n");
    ASSERT_EQ(m_pasteboard->itemCount(), 2);
    EXPECT_EQ(m_pasteboard->types(0), QStringList{PasteboardType::fileURL});
    EXPECT_EQ(m_pasteboard->types(1), QStringList{PasteboardType::fileURL});
    EXPECT_EQ(m_pasteboard->data(0, PasteboardType::fileURL), QByteArray("file:///tmp/a.txt"));
    EXPECT_EQ(m_pasteboard->data(1, PasteboardType::fileURL), QByteArray("file:///tmp/b%20c.txt"));
}

TEST_F(X11Clipboard, ReadsAPasswordManagerHintAsConcealed)
{
    m_notices.clear();
    auto owner =
        helperCopy({{u"text/plain;charset=utf-8"_s, "s3cret"}, {u"x-kde-passwordManagerHint"_s, "secret"}}, m_folder);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(waitForContent());
    ASSERT_EQ(m_pasteboard->itemCount(), 1);
    const QStringList types = m_pasteboard->types(0);
    EXPECT_TRUE(types.contains(PasteboardType::utf8PlainText));
    EXPECT_TRUE(types.contains(PasteboardType::concealed));
    EXPECT_EQ(m_pasteboard->data(0, PasteboardType::concealed), QByteArray("secret"));
    EXPECT_EQ(m_pasteboard->string(PasteboardType::utf8PlainText), u"s3cret"_s);
}

TEST_F(X11Clipboard, ReadsItsOwnWriteAndServesItToOthers)
{
    const int before = m_pasteboard->changeCount();
    ASSERT_TRUE(m_pasteboard->writeItems(
        {{{PasteboardType::utf8PlainText, "written back"}, {PasteboardType::source, "com.tessarine.app"}}}));
    EXPECT_TRUE(waitForChange(before));
    ASSERT_EQ(m_pasteboard->itemCount(), 1);
    EXPECT_EQ(m_pasteboard->types(0), (QStringList{PasteboardType::utf8PlainText, PasteboardType::source}));
    EXPECT_EQ(m_pasteboard->string(PasteboardType::source), u"com.tessarine.app"_s);
    EXPECT_EQ(readWithXclip(u"UTF8_STRING"_s), QByteArray("written back"));
    EXPECT_EQ(readWithXclip(u"org.nspasteboard.source"_s), QByteArray("com.tessarine.app"));
}

// Another client takes the clipboard after the last event this program handled, as a copy
// made while no input reaches our windows: our write must still win, not be refused by the
// server for its older time while reporting success.
TEST_F(X11Clipboard, WritesOverAnOwnerThatCameAfterOurLastEvent)
{
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t clipboard = internAtom(other, "CLIPBOARD");
    // The server's clock, read from the stamp of a property change on the other client's window.
    const auto serverTime = [&] {
        xcb_change_property(other, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(other);
        while (xcb_generic_event_t* event = xcb_wait_for_event(other)) {
            const bool property = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const xcb_timestamp_t time = property ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            free(event);
            if (property)
                return time;
        }
        return xcb_timestamp_t(0);
    };
    // This program has handled events (its own copy among them), all before the clock moves
    // on from `start`; none is handled from here until the write.
    const int before = m_pasteboard->changeCount();
    ASSERT_TRUE(m_pasteboard->writeItems({{{PasteboardType::utf8PlainText, "ours first"}}}));
    ASSERT_TRUE(waitForChange(before));
    const xcb_timestamp_t start = serverTime();
    const QDeadlineTimer deadline(2000);
    while (serverTime() <= start)
        ASSERT_FALSE(deadline.hasExpired());
    xcb_set_selection_owner(other, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(other, xcb_get_selection_owner(other, clipboard), nullptr);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->owner, window);
    free(owner);

    EXPECT_TRUE(m_pasteboard->writeItems({{{PasteboardType::utf8PlainText, "ours after all"}}}));
    EXPECT_EQ(readWithXclip(u"UTF8_STRING"_s), QByteArray("ours after all"));
    xcb_disconnect(other);
}

// A kept image too large for a thumbnail still pastes: its bytes go out as they were copied.
TEST_F(X11Clipboard, ServesAnImageTooLargeToDecodeByteForByte)
{
    const QByteArray png = test::solidPng(16384, 8192);
    const int before = m_pasteboard->changeCount();
    ASSERT_TRUE(m_pasteboard->writeItems({{{PasteboardType::png, png}}}));
    EXPECT_TRUE(waitForChange(before));
    EXPECT_EQ(readWithXclip(u"image/png"_s), png);
}

TEST_F(X11Clipboard, WritesSeveralFilesAsOneUriList)
{
    ASSERT_TRUE(m_pasteboard->writeItems(
        {{{PasteboardType::fileURL, "file:///tmp/one"}}, {{PasteboardType::fileURL, "file:///tmp/two"}}}));
    EXPECT_EQ(readWithXclip(u"text/uri-list"_s), QByteArray("file:///tmp/one\r\nfile:///tmp/two\r\n"));
    EXPECT_EQ(readWithXclip(u"x-special/gnome-copied-files"_s), QByteArray("copy\nfile:///tmp/one\nfile:///tmp/two"));
    ASSERT_EQ(m_pasteboard->itemCount(), 2);
}

TEST_F(X11Clipboard, WritesAConcealedMarkerAsThePasswordManagerHint)
{
    ASSERT_TRUE(
        m_pasteboard->writeItems({{{PasteboardType::utf8PlainText, "pw"}, {PasteboardType::concealed, "secret"}}}));
    EXPECT_EQ(readWithXclip(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
}

TEST_F(X11Clipboard, ClearingEmptiesTheClipboardAndCountsAsAChange)
{
    ASSERT_TRUE(m_pasteboard->writeString(u"to be cleared"_s));
    const int before = m_pasteboard->changeCount();
    m_pasteboard->clearContents();
    EXPECT_TRUE(waitForChange(before));
    EXPECT_EQ(m_pasteboard->itemCount(), 0);
}

TEST_F(X11Clipboard, SeesAnEmptyClipboardWhenTheOwnerQuits)
{
    auto owner = copyWithXclip(u"UTF8_STRING"_s, "short-lived");
    owner.reset();
    EXPECT_TRUE(waitUntil([&] { return m_pasteboard->itemCount() == 0; }, 5000));
    EXPECT_FALSE(m_pasteboard->contentsUnreadable());
}

TEST_F(X11Clipboard, GivesUpOnAnOwnerThatStaysSilent)
{
    const int before = m_pasteboard->changeCount();
    auto owner = helperCopy({}, m_folder);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(waitForChange(before));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(m_pasteboard->itemCount(), 0);
    EXPECT_TRUE(m_pasteboard->contentsUnreadable());
    // The user is told the copy took too long, unlike an owner that vanished.
    EXPECT_EQ(m_pasteboard->unreadableReason(), PasteboardReadFailure::timedOut);
    EXPECT_EQ(m_pasteboard->string(PasteboardType::utf8PlainText), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), X11SelectionReader::stepTimeoutMs + 1000);
}

TEST_F(X11Clipboard, OwnerOfferingSixtyThousandTargetsIsReadPromptly)
{
    const int before = m_pasteboard->changeCount();
    auto owner = hostileCopy(60'000);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(waitForChange(before));
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_EQ(m_pasteboard->itemCount(), 1);
    const QStringList types = m_pasteboard->types(0);
    EXPECT_LE(types.size(), X11ClipboardMapping::maxTargets);
    EXPECT_EQ(types.first(), PasteboardType::utf8PlainText);
    EXPECT_EQ(m_pasteboard->string(PasteboardType::utf8PlainText), u"many targets"_s);
    EXPECT_LT(elapsed.elapsed(), X11SelectionReader::stepTimeoutMs + 1000);
}

// Loads as a capture pass does, on the loader's thread: `ready` runs with what was read.
class X11ClipboardLoad : public X11Clipboard {
protected:
    void SetUp() override
    {
        X11Clipboard::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The loader and its connection are there before the owners below come.
        m_primer = copyWithXclip(u"UTF8_STRING"_s, "before");
        ASSERT_TRUE(m_primer);
        bool primed = false;
        m_pasteboard->loadContents([&] { primed = true; });
        ASSERT_TRUE(waitUntil([&] { return primed; }, 8000));
    }

    std::unique_ptr<Owner> m_primer;
};

// On a busy machine a pass may start before the notice of the new owner is handled, and read
// the new owner already; the pass that notice starts must not ask the owner for it all again.
TEST_F(X11ClipboardLoad, ALoadForTheChangeAlreadyBeingReadTakesOverThatRead)
{
    expectASecondLoadToTakeOverTheFirst(true);
}

// A pasteboard being listened to hears of the owners from the start: its first load, started
// before the notice of the new owner is handled, is taken over as well.
TEST_F(X11Clipboard, TheFirstLoadOfAListenedPasteboardIsTakenOverToo)
{
    auto primer = copyWithXclip(u"UTF8_STRING"_s, "before");
    ASSERT_TRUE(primer);
    m_pasteboard->setChangeHandler([] {});
    expectASecondLoadToTakeOverTheFirst(false);
    m_pasteboard->setChangeHandler({});
}

// A copy made after a read began is read anew: the older owner's contents are not it.
TEST_F(X11ClipboardLoad, ALoadForALaterChangeReadsTheNewOwner)
{
    const QByteArray png = test::solidPng(64, 48);
    auto older = exactCopy({{u"image/png"_s, png, OfferedTarget::heldUntilReleased}}, m_folder);
    ASSERT_TRUE(older);
    ASSERT_TRUE(waitUntilAnnounced(m_notices.currentOwner()));
    int firstReady = 0;
    m_pasteboard->loadContents([&] { ++firstReady; });
    ASSERT_TRUE(older->waitUntilAsked(u"image/png"_s, 8000));

    auto newer = exactCopy({{u"UTF8_STRING"_s, QByteArray("the newer copy")}}, m_folder);
    ASSERT_TRUE(newer);
    ASSERT_TRUE(waitUntilAnnounced(m_notices.currentOwner()));
    std::optional<QString> text;
    QStringList types;
    bool secondReady = false;
    m_pasteboard->loadContents([&] {
        secondReady = true;
        types = m_pasteboard->types(0);
        text = m_pasteboard->string(PasteboardType::utf8PlainText);
    });
    older->release();
    ASSERT_TRUE(waitUntil([&] { return secondReady; }, 8000));
    EXPECT_EQ(text, u"the newer copy"_s);
    EXPECT_FALSE(types.contains(PasteboardType::png));
    EXPECT_EQ(firstReady, 0);
}

// A notice handled late, once a read of the copy it announces has ended: the copy is not read
// again, and nothing is reported for it. A later copy is read.
TEST_F(X11ClipboardLoad, AChangeTheLastReadCameAfterIsNotReadAgain)
{
    std::mutex mutex;
    QList<quint64> reported;
    const auto reportedTickets = [&] {
        const std::lock_guard lock(mutex);
        return reported;
    };
    X11ClipboardLoader loader([&](quint64 ticket, X11ClipboardContents) {
        const std::lock_guard lock(mutex);
        reported.append(ticket);
    });
    // Its connection hears of the owners from now on.
    ASSERT_TRUE(loader.load(1, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return reportedTickets().size() == 1; }, 8000));
    ASSERT_FALSE(m_notices.changes.isEmpty());
    const X11SelectionChange before = m_notices.changes.last();

    auto owner = exactCopy({{u"image/png"_s, test::solidPng(64, 48)}}, m_folder);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(loader.load(2, before));
    ASSERT_TRUE(waitUntil([&] { return reportedTickets().size() == 2; }, 8000));
    ASSERT_TRUE(owner->waitUntilAsked(u"image/png"_s, 8000));
    ASSERT_TRUE(waitUntilAnnounced(m_notices.currentOwner()));
    EXPECT_FALSE(loader.load(3, m_notices.changes.last()));

    auto newer = exactCopy({{u"UTF8_STRING"_s, QByteArray("the newer copy")}}, m_folder);
    ASSERT_TRUE(newer);
    ASSERT_TRUE(waitUntilAnnounced(m_notices.currentOwner()));
    EXPECT_TRUE(loader.load(4, m_notices.changes.last()));
    ASSERT_TRUE(waitUntil([&] { return reportedTickets().size() == 3; }, 8000));
    EXPECT_EQ(reportedTickets(), (QList<quint64>{1, 2, 4}));
    EXPECT_EQ(owner->asked(), QStringList{u"image/png"_s});
}

// The helper offering `bytes` of text/plain in pieces; true once it owns the clipboard.
bool startIncrementalOwner(Owner& owner, qint64 bytes)
{
    owner.process().start(QStringLiteral(TESSARINE_CLIPBOARD_OWNER),
                          {u"incremental"_s, u"text/plain"_s, QString::number(bytes)});
    return owner.process().waitForStarted(3000) && waitUntil([&] { return owner.process().canReadLine(); }, 5000)
        && owner.process().readLine().trimmed() == "ready";
}

// An offer whose INCR size says it is over the limit is refused from that size, before any of
// its pieces is read: a 600 MiB offer was read up to the 512 MiB cap first.
TEST(X11SelectionReaderOwner, AnIncrementalOfferOverTheLimitIsRefusedFromItsSize)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        SKIP_OR_FAIL_UNDER_CI("needs an X display");
    constexpr qint64 limit = 1 << 20;
    Owner owner;
    ASSERT_TRUE(startIncrementalOwner(owner, 8 * limit));

    X11SelectionReader reader;
    ASSERT_TRUE(reader.isValid());
    const X11SelectionReader::Result result = reader.convert(u"text/plain"_s, limit);
    EXPECT_EQ(result.status, X11SelectionReader::Status::tooLarge);
    EXPECT_TRUE(result.bytes.isEmpty());

    // Every piece the reader had read was sent before its answer: the count is final for them.
    owner.process().closeWriteChannel();
    ASSERT_TRUE(owner.process().waitForFinished(5000));
    const QByteArray report = owner.process().readAllStandardOutput().trimmed();
    ASSERT_TRUE(report.startsWith("sent ")) << report.toStdString();
    // At most the first piece, sent when the reader let go of the size; none of it read.
    EXPECT_LE(report.mid(5).toInt(), 1) << report.toStdString();
}

// With room for it, the same offer is read whole.
TEST(X11SelectionReaderOwner, AnIncrementalOfferWithinTheLimitIsReadWhole)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        SKIP_OR_FAIL_UNDER_CI("needs an X display");
    constexpr qint64 size = 300 * 1024;
    Owner owner;
    ASSERT_TRUE(startIncrementalOwner(owner, size));

    X11SelectionReader reader;
    ASSERT_TRUE(reader.isValid());
    const X11SelectionReader::Result result = reader.convert(u"text/plain"_s, size);
    EXPECT_EQ(result.status, X11SelectionReader::Status::ok);
    EXPECT_EQ(result.bytes, QByteArray(size, 'x'));
}

// A copy made just after the reader asked who owns the clipboard, and announced to it along
// with the answer, is a change still to be read: taking it for the change that answer names
// made the loader drop the copy as read already.
TEST(X11SelectionReaderOwner, AChangeReadInWithTheAnswerIsNotTheOneTheAnswerNames)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        SKIP_OR_FAIL_UNDER_CI("needs an X display");
    X11SelectionReader reader;
    ASSERT_TRUE(reader.isValid());
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = internAtom(other, "CLIPBOARD");
    const auto roundTrip = [other] { free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); };
    const quint32 ownerBefore = reader.owner();
    ASSERT_NE(ownerBefore, window);

    // The change is made once the answer is on its way, and its notice is behind the answer in
    // the reader's socket: the two are read in together.
    const auto waitForBytes = [](int socket, int bytes) {
        const QDeadlineTimer deadline(5000);
        int available = 0;
        while (ioctl(socket, FIONREAD, &available) == 0 && available < bytes && !deadline.hasExpired())
            QThread::msleep(1);
        return available >= bytes;
    };
    reader.setOwnerAskedHook([&](int socket) {
        EXPECT_TRUE(waitForBytes(socket, 32)) << "no answer";
        xcb_set_selection_owner(other, window, clipboard, XCB_CURRENT_TIME);
        roundTrip();
        EXPECT_TRUE(waitForBytes(socket, 64)) << "no notice of the change";
    });
    EXPECT_EQ(reader.owner(), ownerBefore);
    reader.setOwnerAskedHook({});
    const std::optional<X11SelectionChange> named = reader.ownerChange();
    EXPECT_TRUE(!named || named->owner != window) << "the change after the answer was taken for the one it names";

    // The next answer names it.
    EXPECT_EQ(reader.owner(), window);
    ASSERT_TRUE(reader.ownerChange().has_value());
    EXPECT_EQ(reader.ownerChange()->owner, window);
    xcb_disconnect(other);
}

}  // namespace
