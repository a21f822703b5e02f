#include "ProgramPasteFixture.h"
#include "support/PrintTo.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <signal.h>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

const QString kWriter = QStringLiteral("/usr/lib/libreoffice/program/soffice.bin");
// A script that runs the launcher (oosplash) in its own process.
const QString kLauncher = QStringLiteral("/usr/lib/libreoffice/program/soffice");

// The parent process of `pid`; 0 when unknown.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Counts the requests for the clipboard's contents (not its list of types) that reach this
// process: each one is a paste that has begun.
class ContentRequestCount final : public QAbstractNativeEventFilter {
public:
    ContentRequestCount()
    {
        xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        for (const char* name : {"TARGETS", "TIMESTAMP", "MULTIPLE"}) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr);
            if (reply)
                m_lists.append(reply->atom);
            std::free(reply);
        }
        // Installed last, it sees the requests before the program's own filter takes them.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ContentRequestCount() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (eventType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_SELECTION_REQUEST
            && !m_lists.contains(reinterpret_cast<const xcb_selection_request_event_t*>(event)->target))
            ++count;
        return false;
    }

    int count = 0;

private:
    QList<quint32> m_lists;
};

// Return and Shift+Return in quick turns into LibreOffice Writer with its generic X11
// plugin, which goes by the list of types it asked the clipboard for up to two seconds,
// whoever owns the clipboard by then. Each item's rich form says "html" and its plain form
// "text", so the document shows which form each paste gave, or that it gave nothing.
class LibreOfficePaste : public ProgramPasteFixture {
protected:
    /// Posts a key chord with XTest, the modifier first.
    static void pressChord(KeySym modifier, KeySym key)
    {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const KeyCode codes[] = {XKeysymToKeycode(display, modifier), XKeysymToKeycode(display, key)};
        for (const KeyCode code : codes)
            XTestFakeKeyEvent(display, code, True, CurrentTime);
        for (auto it = std::rbegin(codes); it != std::rend(codes); ++it)
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }
};

TEST_F(LibreOfficePaste, AlternatingRichAndPlainPastesEachGiveTheFormAsked)
{
    if (!QFile::exists(kWriter))
        SKIP_OR_FAIL_UNDER_CI("LibreOffice Writer is not installed (scripts/bootstrap installs it)");
    QProcessEnvironment environment = programEnvironment();
    environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gen"));
    m_program.setProcessEnvironment(environment);
    // The launcher runs Writer as its child, and runs it again after the first start of a new
    // profile.
    m_program.start(kLauncher,
                    {QStringLiteral("-env:UserInstallation=file://%1/profile").arg(m_folder.path()),
                     QStringLiteral("--norestore"), QStringLiteral("--nologo"), QStringLiteral("--writer")});
    ASSERT_TRUE(m_program.waitForStarted(5000));
    std::optional<RunningApplication> writer;
    waitFor(
        [&] {
            writer = m_platform.workspace->frontApplication();
            return writer && parentOf(writer->processID) == m_program.processId();
        },
        120000);
    ASSERT_TRUE(writer && parentOf(writer->processID) == m_program.processId())
        << "LibreOffice Writer did not come to the front";
    const qint64 writerPid = writer->processID;
    const auto endWriter = qScopeGuard([writerPid] {
        const QList<quint32> windows = window_manager_sync::managedWindowsOf(writerPid);
        ::kill(pid_t(writerPid), SIGKILL);
        EXPECT_TRUE(window_manager_sync::waitUntilWindowManagerLetGo(windows))
            << "the window manager still manages Writer's windows";
    });

    ContentRequestCount requests;
    QStringList expected;
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        const bool asPlainText = number % 2 == 0;
        const QByteArray suffix = QByteArray::number(number);
        const auto [record, payload] = richItem("<b>html" + suffix + "</b>", "text" + suffix);
        EXPECT_EQ(pasteItem(record, payload, asPlainText, *writer), PasteExecutionOutcome::pastedDirectly);
        expected.append(QStringLiteral("%1%2").arg(asPlainText ? u"text" : u"html").arg(number));
        // The next item goes on the clipboard once Writer has asked for this one's contents.
        ASSERT_TRUE(waitFor([&] { return requests.count >= number; }, 20000));
    }

    // Writer copies the whole document: its text shows what the pastes gave.
    const int before = m_platform.pasteboard->changeCount();
    pressChord(XK_Control_L, XK_a);
    pressChord(XK_Control_L, XK_c);
    ASSERT_TRUE(waitFor(
        [&] {
            return m_platform.pasteboard->changeCount() != before && !QGuiApplication::clipboard()->ownsClipboard();
        },
        20000));
    bool loaded = false;
    m_platform.pasteboard->loadContents([&] {
        loaded = true;
        const QString document = m_platform.pasteboard->string(PasteboardType::utf8PlainText).value_or(QString());
        const QStringList words = document.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        EXPECT_EQ(words.join(QString()), expected.join(QString())) << document.toStdString();
    });
    EXPECT_TRUE(waitFor([&] { return loaded; }, 20000));
}

}  // namespace
}  // namespace tessarine
