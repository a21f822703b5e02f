#include "core/capture/CredentialDetector.h"
#include "platform/desktop/DesktopApplicationCatalog.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/X11Workspace.h"
#include "support/PrintTo.h"
#include "ClipboardOwners.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"
#include "support/WindowManagerSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace tessarine;
using namespace Qt::StringLiterals;
using namespace clipboard_owners;

namespace {

// Top-level windows of "another application" on a connection of their own.
class TestWindows {
public:
    TestWindows() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~TestWindows()
    {
        // The next test's connection gets this one's id base, and so the ids of these
        // windows: the window manager must be done with them before they are handed out.
        for (quint32 window : std::as_const(m_open))
            xcb_destroy_window(m_connection, window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        if (!m_made.isEmpty() && !window_manager_sync::waitUntilWindowManagerLetGo(m_made))
            ADD_FAILURE() << "the window manager still manages the windows of the last test";
        xcb_disconnect(m_connection);
    }

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    quint32 open(const QByteArray& instance, const QByteArray& wmClass, quint32 pid)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        made(window);
        const QByteArray classValue = instance + '\0' + wmClass + '\0';
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(classValue.size()), classValue.constData());
        xcb_intern_atom_reply_t* pidAtom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 11, "_NET_WM_PID"), nullptr);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(pidAtom);
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    /// Gives `window` another WM_CLASS, as a program does that names its window late.
    void setClass(quint32 window, const QByteArray& instance, const QByteArray& wmClass)
    {
        const QByteArray classValue = instance + '\0' + wmClass + '\0';
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(classValue.size()), classValue.constData());
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    /// Gives `window` another _NET_WM_PID.
    void setProcess(quint32 window, quint32 pid)
    {
        xcb_intern_atom_reply_t* pidAtom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 11, "_NET_WM_PID"), nullptr);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(pidAtom);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    /// A window inside `parent`, given the keyboard focus, as a client with a focus window
    /// of its own does.
    quint32 focusChildOf(quint32 parent)
    {
        const xcb_window_t child = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, child, parent, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(m_connection, child);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, child, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return child;
    }

    void close(quint32 window)
    {
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
        m_open.removeOne(window);
    }

    /// Takes the compositing manager's selection of the first screen, as a compositor
    /// does when it starts; the selection is lost when `window` is destroyed.
    quint32 claimCompositingSelection()
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        made(window);
        xcb_intern_atom_reply_t* selection =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 13, "_NET_WM_CM_S0"), nullptr);
        xcb_set_selection_owner(m_connection, window, selection->atom, XCB_CURRENT_TIME);
        std::free(selection);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return window;
    }

private:
    void made(quint32 window)
    {
        m_made << window;
        m_open << window;
    }

    xcb_connection_t* m_connection;
    QList<quint32> m_made;
    QList<quint32> m_open;
};

class X11WorkspaceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            SKIP_OR_FAIL_UNDER_CI("needs an X display");
        if (!m_windows.isConnected())
            SKIP_OR_FAIL_UNDER_CI("cannot open a second X connection");
        m_previousDataHome = qgetenv("XDG_DATA_HOME");
        QDir(m_dataHome.path()).mkpath(u"applications"_s);
        writeDesktopFile(u"org.example.Scribble"_s,
                         "[Desktop Entry]\nType=Application\nName=Scribble\nName[zh_CN]=涂鸦\n"
                         "StartupWMClass=ScribbleWindow\nExec=scribble\n");
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        m_workspace = std::make_unique<X11Workspace>();
    }

    void TearDown() override { qputenv("XDG_DATA_HOME", m_previousDataHome); }

    void writeDesktopFile(const QString& id, const QByteArray& contents)
    {
        QFile file(m_dataHome.filePath(u"applications/"_s + id + u".desktop"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    bool waitForActive(quint32 window)
    {
        return waitUntil([&] { return m_workspace->activeWindow() == window; }, 5000);
    }

    QTemporaryDir m_dataHome;
    QByteArray m_previousDataHome;
    TestWindows m_windows;
    std::unique_ptr<X11Workspace> m_workspace;
};

TEST_F(X11WorkspaceFixture, SeesACompositingManagerComeAndGo)
{
    if (m_workspace->hasCompositingManager())
        SKIP_OR_FAIL_UNDER_CI("a compositing manager already runs on this display");
    const quint32 compositor = m_windows.claimCompositingSelection();
    EXPECT_TRUE(m_workspace->hasCompositingManager());
    m_windows.close(compositor);
    EXPECT_TRUE(waitFor([&] { return !m_workspace->hasCompositingManager(); }));
}

TEST_F(X11WorkspaceFixture, NamesTheFrontApplicationByItsDesktopFile)
{
    const quint32 window = m_windows.open("scribble", "ScribbleWindow", 4321);
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    const auto app = m_workspace->frontApplication();
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->bundleID, u"org.example.Scribble"_s);
    EXPECT_FALSE(app->localizedName.isEmpty());
    EXPECT_EQ(app->processID, 4321);
    EXPECT_EQ(app->windowHandle, window);
    EXPECT_TRUE(m_workspace->isRunning(*app));
    EXPECT_FALSE(m_workspace->isCurrentProcess(*app));
}

TEST_F(X11WorkspaceFixture, AnApplicationChosenFromTheCatalogueIsTheFrontApplicationsIdentifier)
{
    // A real desktop entry in a vendor subfolder, the kind the settings offer to exclude.
    QDir(m_dataHome.path()).mkpath(u"applications/vendor"_s);
    QFile file(m_dataHome.filePath(u"applications/vendor/notes.desktop"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Vendor Notes\nStartupWMClass=NotesMain\nExec=notes\n");
    file.close();

    std::optional<InstalledApplication> chosen;
    for (const InstalledApplication& application : DesktopApplicationCatalog().installedApplications()) {
        if (application.name == u"Vendor Notes"_s)
            chosen = application;
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->bundleID, u"vendor-notes"_s);

    const quint32 window = m_windows.open("notes", "NotesMain", 777);
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    const auto front = m_workspace->frontApplication();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->bundleID, chosen->bundleID);
}

// Two entries for one class, one running this very test program: the window of this
// process is named by that one, found through _NET_WM_PID.
TEST_F(X11WorkspaceFixture, NamesAWindowByTheEntryThatRunsItsProcesssProgram)
{
    const QString self = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
    ASSERT_FALSE(self.isEmpty());
    writeDesktopFile(u"shared-client"_s,
                     "[Desktop Entry]\nType=Application\nName=Shared Client\nStartupWMClass=SharedClass\n"
                     "Exec=sh -c \"exec shared-client\"\n");
    QTemporaryDir later;
    ASSERT_TRUE(QDir(later.path()).mkpath(u"applications"_s));
    QFile main(later.filePath(u"applications/shared-main.desktop"_s));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write("[Desktop Entry]\nType=Application\nName=Shared Main\nStartupWMClass=SharedClass\nExec=" + self.toUtf8()
               + " %F\n");
    main.close();
    // Put back as it was: an empty XDG_DATA_DIRS is not an unset one to the programs that
    // later tests start (gvim stalls on it).
    const std::optional<QByteArray> previousDirs =
        qEnvironmentVariableIsSet("XDG_DATA_DIRS") ? std::optional(qgetenv("XDG_DATA_DIRS")) : std::nullopt;
    const auto restoreDirs = qScopeGuard([&] {
        if (previousDirs)
            qputenv("XDG_DATA_DIRS", *previousDirs);
        else
            qunsetenv("XDG_DATA_DIRS");
    });
    qputenv("XDG_DATA_DIRS", later.path().toLocal8Bit());

    const quint32 window = m_windows.open("shared", "SharedClass", quint32(getpid()));
    const bool active = waitForActive(window);
    const auto app = active ? m_workspace->frontApplication() : std::nullopt;
    if (!active)
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->bundleID, u"shared-main"_s);
    EXPECT_EQ(app->localizedName, u"Shared Main"_s);
}

TEST_F(X11WorkspaceFixture, FallsBackToTheWindowClassWithoutADesktopFile)
{
    const quint32 window = m_windows.open("oddtool", "OddTool", 99);
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    const auto app = m_workspace->frontApplication();
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->bundleID, u"OddTool"_s);
    EXPECT_EQ(app->localizedName, u"OddTool"_s);
}

// The name of a window is kept between copies; whatever it was derived from changing names
// it anew.
TEST_F(X11WorkspaceFixture, NamesAWindowAnewWhenItsClassChanges)
{
    const quint32 window = m_windows.open("scribble", "ScribbleWindow", 4321);
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    ASSERT_EQ(m_workspace->frontApplication().value().bundleID, u"org.example.Scribble"_s);
    EXPECT_EQ(m_workspace->frontApplication().value().bundleID, u"org.example.Scribble"_s) << "asked again";

    m_windows.setClass(window, "oddtool", "OddTool");
    const auto renamed = m_workspace->frontApplication();
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->bundleID, u"OddTool"_s);
    EXPECT_EQ(renamed->localizedName, u"OddTool"_s);

    m_windows.setClass(window, "scribble", "ScribbleWindow");
    EXPECT_EQ(m_workspace->frontApplication().value().bundleID, u"org.example.Scribble"_s);
}

TEST_F(X11WorkspaceFixture, NamesAWindowAnewWhenItsProcessChanges)
{
    // No entry names the class: the window is named by the entry that runs its program.
    const QString self = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
    ASSERT_FALSE(self.isEmpty());
    writeDesktopFile(u"runs-self"_s,
                     "[Desktop Entry]\nType=Application\nName=Runs Self\nExec=" + self.toUtf8() + " %F\n");
    const quint32 window = m_windows.open("unnamed", "UnnamedClass", quint32(getpid()));
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    ASSERT_EQ(m_workspace->frontApplication().value().bundleID, u"runs-self"_s);

    // A process that is not this program (nor any process at all).
    m_windows.setProcess(window, 0x7FFFFFF0);
    EXPECT_EQ(m_workspace->frontApplication().value().bundleID, u"UnnamedClass"_s);
    m_windows.setProcess(window, quint32(getpid()));
    EXPECT_EQ(m_workspace->frontApplication().value().bundleID, u"runs-self"_s);
}

TEST_F(X11WorkspaceFixture, NamesAWindowByAnEntryInstalledWhileItIsOpen)
{
    const quint32 window = m_windows.open("latecomer", "Latecomer", 4322);
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    ASSERT_EQ(m_workspace->frontApplication().value().bundleID, u"Latecomer"_s);

    writeDesktopFile(u"org.example.Latecomer"_s,
                     "[Desktop Entry]\nType=Application\nName=Latecomer\nStartupWMClass=Latecomer\n");
    EXPECT_TRUE(
        waitFor([&] { return m_workspace->frontApplication().value().bundleID == u"org.example.Latecomer"_s; }, 5000));
}

// The server hands a closed client's window ids to the next client that connects.
TEST_F(X11WorkspaceFixture, NamesAWindowIdThatAnotherProgramReusesByThatProgram)
{
    quint32 first = 0;
    {
        TestWindows earlier;
        first = earlier.open("scribble", "ScribbleWindow", 4321);
        if (!waitForActive(first))
            SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
        ASSERT_EQ(m_workspace->frontApplication().value().bundleID, u"org.example.Scribble"_s);
    }
    TestWindows later;
    const quint32 second = later.open("oddtool", "OddTool", 4323);
    ASSERT_EQ(second, first) << "the id was not reused";
    ASSERT_TRUE(waitForActive(second));
    const auto app = m_workspace->frontApplication();
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->bundleID, u"OddTool"_s);
    EXPECT_EQ(app->processID, 4323);
}

TEST_F(X11WorkspaceFixture, ActivatesARememberedWindow)
{
    const quint32 first = m_windows.open("first", "FirstApp", 11);
    if (!waitForActive(first))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    const auto remembered = m_workspace->frontApplication();
    ASSERT_TRUE(remembered.has_value());
    const quint32 second = m_windows.open("second", "SecondApp", 12);
    ASSERT_TRUE(waitForActive(second));

    EXPECT_TRUE(m_workspace->activate(*remembered));
    EXPECT_TRUE(waitForActive(first));
}

TEST_F(X11WorkspaceFixture, KnowsWhenTheKeyboardFocusHasReachedTheActiveWindow)
{
    const quint32 window = m_windows.open("typing", "TypingApp", 14);
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    EXPECT_TRUE(waitUntil([&] { return m_workspace->activeWindowHasKeyboardFocus(); }, 5000));
    // The focus in a window inside the active one still sends the keys there.
    m_windows.focusChildOf(window);
    ASSERT_EQ(m_workspace->activeWindow(), window);
    EXPECT_TRUE(m_workspace->activeWindowHasKeyboardFocus());
}

TEST_F(X11WorkspaceFixture, ForgetsAClosedWindow)
{
    const quint32 window = m_windows.open("gone", "GoneApp", 13);
    if (!waitForActive(window))
        SKIP_OR_FAIL_UNDER_CI("the window manager did not activate a new window");
    const auto app = m_workspace->frontApplication();
    ASSERT_TRUE(app.has_value());
    m_windows.close(window);
    EXPECT_TRUE(waitUntil([&] { return !m_workspace->isRunning(*app); }, 3000));
    EXPECT_FALSE(m_workspace->activate(*app));
}

TEST_F(X11WorkspaceFixture, KnowsItsOwnProcess)
{
    RunningApplication self;
    self.processID = QCoreApplication::applicationPid();
    EXPECT_TRUE(m_workspace->isCurrentProcess(self));
    self.processID = 0;
    EXPECT_FALSE(m_workspace->isCurrentProcess(self));
}

TEST(DesktopEntries, MatchesByStartupClassThenIdThenLastIdPart)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(u"apps/sub"_s);
    auto write = [&](const QString& relative, const QByteArray& contents) {
        QFile file(home.filePath(u"apps/"_s + relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    write(u"org.gnome.TextEditor.desktop"_s, "[Desktop Entry]\nName=Text Editor\n");
    write(u"firefox-esr.desktop"_s, "[Desktop Entry]\nName=Firefox\nStartupWMClass=firefox-esr\n");
    write(u"sub/tool.desktop"_s, "[Desktop Entry]\nName=Tool\n[Desktop Action x]\nName=Other\n");
    write(u"hidden.desktop"_s, "[Desktop Entry]\nName=Hidden\nHidden=true\n");

    const DesktopEntryIndex index = DesktopEntryIndex::fromFolders({home.filePath(u"apps"_s)});
    EXPECT_EQ(index.match(u"Navigator"_s, u"firefox-esr"_s)->id, u"firefox-esr"_s);
    EXPECT_EQ(index.match(u"gnome-text-editor"_s, u"TextEditor"_s)->id, u"org.gnome.TextEditor"_s);
    EXPECT_EQ(index.match(u"x"_s, u"sub-tool"_s)->name, u"Tool"_s);
    EXPECT_FALSE(index.match(u"hidden"_s, u"Hidden"_s).has_value());
    EXPECT_FALSE(index.match(u"nothing"_s, u"Nothing"_s).has_value());
}

// Two entries claiming one class, the program's and its client's, and an entry without a
// class, as Debian installs Emacs and st. The program files stand in a folder of their own;
// the Emacs entry names a link to the program, as /usr/bin/emacs links to the build in use.
class DesktopEntriesByProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_root.path()).mkpath(u"early/applications"_s));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(u"late/applications"_s));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(u"bin"_s));
        m_emacs = writeProgram(u"emacs-lucid"_s);
        ASSERT_TRUE(QFile::link(m_emacs, m_root.filePath(u"bin/emacs"_s)));
        m_client = writeProgram(u"emacsclient"_s);
        // The client's entry comes first, as it does in the desktop's own listing.
        write(u"early/applications/emacsclient.desktop"_s,
              "[Desktop Entry]\nType=Application\nName=Emacs (Client)\nStartupWMClass=Emacs\n"
              "Exec=sh -c \"exec emacsclient --create-frame\" sh %F\n"
              "[Desktop Action new-instance]\nName=New Instance\nExec=emacs %F\n");
        write(u"late/applications/emacs.desktop"_s,
              "[Desktop Entry]\nType=Application\nName=Emacs\nStartupWMClass=Emacs\nExec="
                  + m_root.filePath(u"bin/emacs"_s).toUtf8() + " %F\n");
        write(u"late/applications/st.desktop"_s, "[Desktop Entry]\nType=Application\nName=st\nExec=st\n");
        write(u"late/applications/quoted.desktop"_s,
              "[Desktop Entry]\nType=Application\nName=Quoted\nExec=\"" + m_client.toUtf8() + "\" --tty\n");
        write(u"late/applications/tool-one.desktop"_s,
              "[Desktop Entry]\nType=Application\nName=One\nExec=python3 one\n");
        write(u"late/applications/tool-two.desktop"_s,
              "[Desktop Entry]\nType=Application\nName=Two\nExec=python3 two\n");
        m_index = DesktopEntryIndex::fromFolders(
            {m_root.filePath(u"early/applications"_s), m_root.filePath(u"late/applications"_s)});
    }

    QString writeProgram(const QString& name)
    {
        const QString path = m_root.filePath(u"bin/"_s + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        return QFileInfo(path).canonicalFilePath();
    }

    void write(const QString& relative, const QByteArray& contents)
    {
        QFile file(m_root.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir m_root;
    QString m_emacs;
    QString m_client;
    DesktopEntryIndex m_index;
};

TEST_F(DesktopEntriesByProgram, OfSeveralEntriesForAClassTheOneRunningTheWindowsProgramWins)
{
    const auto entry = m_index.match(u"emacs"_s, u"Emacs"_s, m_emacs);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->id, u"emacs"_s);
    EXPECT_EQ(entry->name, u"Emacs"_s);
}

TEST_F(DesktopEntriesByProgram, WithoutTheWindowsProgramTheFirstEntryForTheClassStands)
{
    EXPECT_EQ(m_index.match(u"emacs"_s, u"Emacs"_s)->id, u"emacsclient"_s);
    EXPECT_EQ(m_index.match(u"emacs"_s, u"Emacs"_s, u"/usr/bin/unrelated"_s)->id, u"emacsclient"_s);
}

TEST_F(DesktopEntriesByProgram, AWindowWhoseClassNoEntryNamesIsMatchedByItsProgram)
{
    // st's window class is st-256color; its entry only runs "st".
    const auto st = m_index.match(u"st-256color"_s, u"st-256color"_s, u"/usr/local/bin/st"_s);
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->id, u"st"_s);
    const auto quoted = m_index.match(u"cl"_s, u"Cl"_s, m_client);
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->id, u"quoted"_s);
}

TEST_F(DesktopEntriesByProgram, AProgramThatSeveralEntriesRunNamesNone)
{
    EXPECT_FALSE(m_index.match(u"one"_s, u"One-window"_s, u"/usr/bin/python3"_s).has_value());
    EXPECT_FALSE(m_index.match(u"st-256color"_s, u"st-256color"_s).has_value()) << "no program, no match";
}

struct ManagerEntry {
    const char* name;
    QString fileName;
    QByteArray contents;
    QString wmInstance;
    QString wmClass;
    friend void PrintTo(const ManagerEntry& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class PasswordManagerEntries : public ::testing::TestWithParam<ManagerEntry> {};

// The desktop entries as the packages install them, found through XDG_DATA_DIRS; the window
// is matched to its entry and the entry's id (or, without one, the window class) names a
// password manager.
TEST_P(PasswordManagerEntries, AreRecognisedThroughTheirDesktopEntryOrWindowClass)
{
    const ManagerEntry& m = GetParam();
    QTemporaryDir data;
    QTemporaryDir home;
    ASSERT_TRUE(QDir(data.path()).mkpath(u"applications"_s));
    QFile file(data.filePath(u"applications/"_s + m.fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(m.contents);
    file.close();
    const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const DesktopEntryIndex index = DesktopEntryIndex::fromStandardLocations();
    qputenv("XDG_DATA_DIRS", oldDirs);
    qputenv("XDG_DATA_HOME", oldHome);

    const auto entry = index.match(m.wmInstance, m.wmClass);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(CredentialDetector::isCredentialManager(entry->id)) << entry->id.toStdString();
    EXPECT_TRUE(CredentialDetector::isCredentialManager(m.wmClass)) << "without its desktop entry";
}

INSTANTIATE_TEST_SUITE_P(
    Installed, PasswordManagerEntries,
    ::testing::Values(
        ManagerEntry{"KeePassXC", u"org.keepassxc.KeePassXC.desktop"_s,
                     "[Desktop Entry]\nName=KeePassXC\nExec=keepassxc %f\nType=Application\nStartupWMClass=keepassxc\n",
                     u"keepassxc"_s, u"KeePassXC"_s},
        ManagerEntry{"KeePass2", u"keepass2.desktop"_s,
                     "[Desktop Entry]\nName=KeePass2\nExec=keepass2 %f\nType=Application\nStartupWMClass=KeePass2\n",
                     u"KeePass2"_s, u"KeePass2"_s},
        ManagerEntry{
            "OnePassword", u"1password.desktop"_s,
            "[Desktop Entry]\nName=1Password\nExec=/opt/1Password/1password %U\nType=Application\nStartupWMClass=1Password\n",
            u"1password"_s, u"1Password"_s},
        ManagerEntry{
            "Bitwarden", u"bitwarden.desktop"_s,
            "[Desktop Entry]\nName=Bitwarden\nExec=/opt/Bitwarden/bitwarden %U\nType=Application\nStartupWMClass=Bitwarden\n",
            u"bitwarden"_s, u"Bitwarden"_s},
        ManagerEntry{"Enpass", u"enpass.desktop"_s,
                     "[Desktop Entry]\nName=Enpass\nExec=/opt/enpass/Enpass %U\nType=Application\n", u"Enpass"_s,
                     u"Enpass"_s},
        ManagerEntry{
            "PasswordsAndKeys", u"org.gnome.seahorse.Application.desktop"_s,
            "[Desktop Entry]\nName=Passwords and Keys\nExec=seahorse\nType=Application\nStartupWMClass=seahorse\n",
            u"seahorse"_s, u"Seahorse"_s},
        ManagerEntry{"Secrets", u"org.gnome.World.Secrets.desktop"_s,
                     "[Desktop Entry]\nName=Secrets\nExec=secrets\nType=Application\n", u"secrets"_s, u"Secrets"_s},
        ManagerEntry{"KWalletManager", u"org.kde.kwalletmanager5.desktop"_s,
                     "[Desktop Entry]\nName=KWalletManager\nExec=kwalletmanager5\nType=Application\n",
                     u"kwalletmanager5"_s, u"kwalletmanager5"_s},
        ManagerEntry{"QtPass", u"qtpass.desktop"_s, "[Desktop Entry]\nName=QtPass\nExec=qtpass\nType=Application\n",
                     u"qtpass"_s, u"QtPass"_s}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
