#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/XcbAtom.h"
#include "platform/x11/XcbPropertyWindow.h"
#include "platform/x11/XcbReply.h"
#include "support/GeneratedImages.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"
#include "ClipboardOwners.h"
#include "OwnerNotices.h"
#include "X11PasteboardFixture.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QUrl>

#include <xcb/xcb.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace Qt::StringLiterals;
using namespace clipboard_owners;

namespace {

// Lines of mixed scripts, `bytes` long at least: a text Latin-1 cannot hold all of.
QByteArray largeText(qsizetype bytes)
{
    const QByteArray line = u"The quick brown fox — café, naïve, 敏捷的棕色狐狸 0123456789\n"_s.toUtf8();
    QByteArray text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

// A client that reads a selection one step at a time over its own connection, so a test can
// stop between the pieces of a transfer. This program's event loop runs while it waits: the
// toolkit hands the requests over there.
class StepwiseRequestor {
public:
    StepwiseRequestor() : m_handle(openXcbPropertyWindow())
    {
        if (m_handle.connection) {
            m_property = internAtom(m_handle.connection, "TESSARINE_STEPWISE");
            m_incr = internAtom(m_handle.connection, "INCR");
        }
    }
    ~StepwiseRequestor() { closeXcbPropertyWindow(m_handle); }

    bool isValid() const { return m_handle.connection && !xcb_connection_has_error(m_handle.connection); }

    // Asks the owner of `selection` for `target`; true once it answered with the property.
    bool request(const char* target, const char* selection = "CLIPBOARD")
    {
        xcb_connection_t* c = m_handle.connection;
        xcb_delete_property(c, m_handle.window, m_property);
        xcb_convert_selection(c, m_handle.window, internAtom(c, selection), internAtom(c, target), m_property,
                              XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_atom_t answered = XCB_NONE;
        const bool notified = waitFor([&](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            answered = reinterpret_cast<const xcb_selection_notify_event_t*>(event)->property;
            return true;
        });
        return notified && answered == m_property;
    }

    // The property's value and type, left in place.
    QByteArray read(xcb_atom_t* type)
    {
        xcb_connection_t* c = m_handle.connection;
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, m_handle.window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 26), nullptr));
        if (!reply)
            return {};
        *type = reply->type;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // Deletes the property, which asks the owner for the next piece, and waits for it.
    bool next()
    {
        xcb_connection_t* c = m_handle.connection;
        xcb_delete_property(c, m_handle.window, m_property);
        xcb_flush(c);
        return waitFor([&](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            return notify->atom == m_property && notify->state == XCB_PROPERTY_NEW_VALUE;
        });
    }

    xcb_atom_t incr() const { return m_incr; }

    // The rest of an answer given in pieces, after the first.
    std::optional<QByteArray> readRest(QByteArray read)
    {
        xcb_atom_t type = XCB_NONE;
        for (;;) {
            if (!next())
                return std::nullopt;
            const QByteArray piece = this->read(&type);
            if (piece.isEmpty())
                return read;
            read += piece;
        }
    }

private:
    bool waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted)
    {
        const QDeadlineTimer deadline(8000);
        while (!deadline.hasExpired()) {
            XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(m_handle.connection));
            if (event) {
                if (wanted(event.get()))
                    return true;
                continue;
            }
            if (xcb_connection_has_error(m_handle.connection))
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return false;
    }

    XcbPropertyWindow m_handle;
    xcb_atom_t m_property = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
};

class X11SelectionServing : public X11PasteboardFixture {
protected:
    // Writes `items` and waits until this program has heard that it owns the clipboard.
    void write(const QList<PasteboardRepresentations>& items)
    {
        const int before = m_pasteboard->changeCount();
        ASSERT_TRUE(m_pasteboard->writeItems(items));
        ASSERT_TRUE(waitUntil([&] { return m_pasteboard->changeCount() != before; }, 5000));
    }

    // What another client reads for `target` over a connection of its own, on a thread of its
    // own, while this program's event loop runs.
    static X11SelectionReader::Result readAside(const QString& target)
    {
        X11SelectionReader::Result result;
        std::atomic<bool> done{false};
        std::thread reading([&] {
            X11SelectionReader reader;
            result = reader.convert(target, 64 << 20);
            done = true;
        });
        waitUntil([&] { return done.load(); }, 30000);
        reading.join();
        return result;
    }
};

// Every target of a large text with other types beside it comes out byte for byte, the text in
// pieces.
TEST_F(X11SelectionServing, AnswersEveryTargetOfALargeItemByteForByte)
{
    const QByteArray text = largeText(6 << 20);
    const QByteArray html = "<p>" + text.left(3 << 20) + "</p>";
    ASSERT_NO_FATAL_FAILURE(write({{{PasteboardType::utf8PlainText, text},
                                    {PasteboardType::html, html},
                                    {PasteboardType::source, "com.tessarine.app"}}}));
    const QByteArray latin1 = QString::fromUtf8(text).toLatin1();
    ASSERT_TRUE(latin1.contains('?'));
    const struct {
        QString target;
        QByteArray expected;
    } cases[] = {
        {u"UTF8_STRING"_s, text},
        {u"text/plain;charset=utf-8"_s, text},
        {u"text/plain"_s, text},
        {u"STRING"_s, latin1},
        {u"TEXT"_s, latin1},
        {u"text/html"_s, html},
        {u"org.nspasteboard.source"_s, "com.tessarine.app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const X11SelectionReader::Result result = readAside(c.target);
        ASSERT_EQ(result.status, X11SelectionReader::Status::ok);
        EXPECT_EQ(result.bytes.size(), c.expected.size());
        EXPECT_TRUE(result.bytes == c.expected);
    }
}

TEST_F(X11SelectionServing, AnotherClientReadsALargeTextWhole)
{
    const QByteArray text = largeText(8 << 20);
    ASSERT_NO_FATAL_FAILURE(write({{{PasteboardType::utf8PlainText, text}}}));
    QProcess reader;
    reader.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"UTF8_STRING"_s});
    QByteArray read;
    ASSERT_TRUE(waitUntil(
        [&] {
            read += reader.readAllStandardOutput();
            return reader.state() == QProcess::NotRunning;
        },
        20000));
    read += reader.readAllStandardOutput();
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);
}

TEST_F(X11SelectionServing, ConvertsAStoredPictureForEachImageType)
{
    const QByteArray png = test::solidPng(640, 480);
    const QImage picture = QImage::fromData(png);
    ASSERT_FALSE(picture.isNull());
    ASSERT_NO_FATAL_FAILURE(write({{{PasteboardType::png, png}}}));
    const X11SelectionReader::Result stored = readAside(u"image/png"_s);
    ASSERT_EQ(stored.status, X11SelectionReader::Status::ok);
    EXPECT_EQ(stored.bytes, png) << "the stored picture goes out as it was copied";
    for (const char* format : {"bmp", "jpeg", "tiff"}) {
        SCOPED_TRACE(format);
        const X11SelectionReader::Result result = readAside(u"image/"_s + QLatin1String(format));
        ASSERT_EQ(result.status, X11SelectionReader::Status::ok);
        QImage converted;
        ASSERT_TRUE(converted.loadFromData(result.bytes, format));
        EXPECT_EQ(converted.size(), picture.size());
        // JPEG is lossy: the colour comes back near enough.
        const QColor expected = picture.pixelColor(10, 10);
        const QColor got = converted.pixelColor(10, 10);
        EXPECT_LE(qAbs(got.red() - expected.red()) + qAbs(got.green() - expected.green())
                      + qAbs(got.blue() - expected.blue()),
                  12);
    }
}

// A client that takes the clipboard while another is reading a large text in pieces: the read
// under way ends with the whole text, and from then on the new owner's contents are seen.
TEST_F(X11SelectionServing, ATransferUnderWayEndsWholeWhenAnotherClientTakesTheClipboard)
{
    const QByteArray text = largeText(6 << 20);
    ASSERT_NO_FATAL_FAILURE(write({{{PasteboardType::utf8PlainText, text}}}));
    StepwiseRequestor requestor;
    ASSERT_TRUE(requestor.isValid());
    ASSERT_TRUE(requestor.request("UTF8_STRING"));
    xcb_atom_t type = XCB_NONE;
    requestor.read(&type);
    ASSERT_EQ(type, requestor.incr()) << "a text this large goes in pieces";
    ASSERT_TRUE(requestor.next());
    QByteArray read = requestor.read(&type);
    ASSERT_FALSE(read.isEmpty());
    ASSERT_LT(read.size(), text.size());

    m_notices.clear();
    const int before = m_pasteboard->changeCount();
    auto owner = xclipCopy(u"UTF8_STRING"_s, "taken over");
    ASSERT_TRUE(owner);
    ASSERT_TRUE(waitUntil([&] { return m_notices.anotherClientOwnsAnnounced(); }, 5000));
    EXPECT_NE(m_pasteboard->changeCount(), before);

    const std::optional<QByteArray> whole = requestor.readRest(read);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), text.size());
    EXPECT_TRUE(*whole == text);
    EXPECT_TRUE(
        waitUntil([&] { return m_pasteboard->string(PasteboardType::utf8PlainText) == u"taken over"_s; }, 5000));
    EXPECT_EQ(readAside(u"UTF8_STRING"_s).bytes, QByteArray("taken over"));
}

// The terminals that paste PRIMARY get the item's text forms, a large text in pieces too.
TEST_F(X11SelectionServing, SetsPrimaryToTheTextFormsOfTheItemAndAnswersItThere)
{
    const QByteArray text = largeText(6 << 20);
    ASSERT_NO_FATAL_FAILURE(write({{{PasteboardType::utf8PlainText, text},
                                    {PasteboardType::html, "<b>bold</b>"},
                                    {PasteboardType::png, test::solidPng(8, 8)},
                                    {PasteboardType::source, "com.tessarine.app"}}}));
    ASSERT_TRUE(m_pasteboard->copyToPrimary());
    StepwiseRequestor requestor;
    ASSERT_TRUE(requestor.isValid());
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(requestor.request(target, "PRIMARY"));
        xcb_atom_t type = XCB_NONE;
        requestor.read(&type);
        ASSERT_EQ(type, requestor.incr());
        const std::optional<QByteArray> whole = requestor.readRest({});
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->size(), text.size());
        EXPECT_TRUE(*whole == text);
    }
    ASSERT_TRUE(requestor.request("text/html", "PRIMARY"));
    xcb_atom_t type = XCB_NONE;
    EXPECT_EQ(requestor.read(&type), QByteArray("<b>bold</b>"));
    // The toolkit answers a target it does not hold with nothing, or refuses it.
    for (const char* notText : {"image/png", "image/bmp", "org.nspasteboard.source"}) {
        SCOPED_TRACE(notText);
        if (requestor.request(notText, "PRIMARY")) {
            EXPECT_TRUE(requestor.read(&type).isEmpty()) << "a terminal pastes text only";
        }
    }
}

// A requestor that stops reading halfway is given up on, and the next one is answered.
TEST_F(X11SelectionServing, ARequestorThatStopsReadingDoesNotHoldUpTheNext)
{
    const QByteArray text = largeText(4 << 20);
    ASSERT_NO_FATAL_FAILURE(write({{{PasteboardType::utf8PlainText, text}}}));
    {
        StepwiseRequestor quitter;
        ASSERT_TRUE(quitter.request("UTF8_STRING"));
        ASSERT_TRUE(quitter.next());
    }
    const X11SelectionReader::Result result = readAside(u"UTF8_STRING"_s);
    ASSERT_EQ(result.status, X11SelectionReader::Status::ok);
    EXPECT_TRUE(result.bytes == text);
}

// A file manager of MATE's family reads the files of a stored file item from its own target:
// every path comes back, spaces and letters beyond ASCII in the names included.
TEST_F(X11SelectionServing, AMateFileManagerReadsEveryPathOfAFileItem)
{
    const QStringList paths{u"/home/u/Documents/annual report.pdf"_s, u"/home/u/Bilder/Straße am Fluß.jpg"_s,
                            u"/home/u/文档/笔记 1.txt"_s};
    QList<PasteboardRepresentations> items;
    for (const QString& path : paths)
        items.append({{PasteboardType::fileURL, QUrl::fromLocalFile(path).toEncoded()}});
    ASSERT_NO_FATAL_FAILURE(write(items));

    QProcess reader;
    reader.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"x-special/mate-copied-files"_s});
    ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 8000));
    const QList<QByteArray> lines = reader.readAllStandardOutput().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QByteArray("copy"));
    QStringList read;
    for (const QByteArray& line : lines.mid(1))
        read.append(QUrl::fromEncoded(line.trimmed(), QUrl::StrictMode).toLocalFile());
    EXPECT_EQ(read, paths);
}

// An item stored with a program's own targets before they were kept out pastes without them.
TEST_F(X11SelectionServing, OffersNoProgramInternalTargetOfAStoredItem)
{
    ASSERT_NO_FATAL_FAILURE(write({{{PasteboardType::utf8PlainText, "Kw item A"},
                                    {u"application/x-libreoffice-internal-id-4242"_s, ""},
                                    {u"HOST_NAME"_s, "workstation.example"},
                                    {u"USER"_s, "alice"}}}));
    QProcess reader;
    reader.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"TARGETS"_s});
    ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 8000));
    const QStringList targets = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(targets.contains(u"UTF8_STRING"_s)) << targets.join(u' ').toStdString();
    for (const QString& internal : {u"application/x-libreoffice-internal-id-4242"_s, u"HOST_NAME"_s, u"USER"_s}) {
        EXPECT_FALSE(targets.contains(internal)) << internal.toStdString();
        // The toolkit answers a target it does not hold with nothing, or refuses it.
        const X11SelectionReader::Result result = readAside(internal);
        EXPECT_TRUE(result.status != X11SelectionReader::Status::ok || result.bytes.isEmpty())
            << internal.toStdString() << " answered " << result.bytes.toStdString();
    }
}

}  // namespace
