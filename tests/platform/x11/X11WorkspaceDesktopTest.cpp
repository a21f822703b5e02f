#include "platform/x11/X11Workspace.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tessarine {
namespace {

// Another client of the X server: reads window state and asks the window manager for
// changes as a pager or a task bar does.
class Pager {
public:
    Pager() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Pager() { xcb_disconnect(m_connection); }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
        return value;
    }

    QList<quint32> states(quint32 window)
    {
        QList<quint32> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
            nullptr);
        if (reply) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                values.append(data[i]);
            std::free(reply);
        }
        return values;
    }

    bool hasState(quint32 window, const char* name) { return states(window).contains(atom(name)); }

    /// A client message to the window manager, as EWMH has pagers send them.
    void request(quint32 window, const char* type, std::initializer_list<quint32> data)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(type);
        int i = 0;
        for (const quint32 value : data)
            message.data.data32[i++] = value;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    quint32 root() const { return m_root; }

    bool windowManagerRuns()
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        const bool runs = reply && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
        return runs;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

class X11WorkspaceDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
        if (!m_pager.windowManagerRuns())
            SKIP_OR_FAIL_UNDER_CI("needs a window manager");
    }

    /// A frameless tool window of this process, like the program's panels.
    std::unique_ptr<QWindow> panel(const QRect& geometry)
    {
        auto window = std::make_unique<QWindow>();
        window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setGeometry(geometry);
        window->create();
        return window;
    }

    bool waitForExposed(QWindow& window)
    {
        return waitFor([&] { return window.isExposed(); }, 10000);
    }

    Pager m_pager;
    X11Workspace m_workspace;
};

TEST_F(X11WorkspaceDesktop, APanelSkipsTheTaskBarAndPagerAndTakesBackAnAttentionMark)
{
    const auto prepared = panel(QRect(100, 100, 200, 150));
    const auto plain = panel(QRect(400, 100, 200, 150));
    // Shown last, it has the focus: a window manager marks only the others.
    const auto focused = panel(QRect(700, 100, 200, 150));
    m_workspace.preparePanelWindow(prepared->winId());
    prepared->show();
    plain->show();
    ASSERT_TRUE(waitForExposed(*prepared));
    ASSERT_TRUE(waitForExposed(*plain));
    focused->show();
    focused->requestActivate();
    ASSERT_TRUE(waitFor([&] { return m_workspace.activeWindow() == quint32(focused->winId()); }, 10000));
    EXPECT_TRUE(waitFor([&] { return m_pager.hasState(quint32(prepared->winId()), "_NET_WM_STATE_SKIP_TASKBAR"); }));
    EXPECT_TRUE(m_pager.hasState(quint32(prepared->winId()), "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_FALSE(m_pager.hasState(quint32(plain->winId()), "_NET_WM_STATE_SKIP_TASKBAR"));

    // The window manager marks both as demanding attention, as some do for a window
    // shown without the keyboard; the panel's mark goes again.
    for (QWindow* window : {prepared.get(), plain.get()})
        m_pager.request(quint32(window->winId()), "_NET_WM_STATE",
                        {1, m_pager.atom("_NET_WM_STATE_DEMANDS_ATTENTION"), 0, 2});
    ASSERT_TRUE(waitFor([&] { return m_pager.hasState(quint32(plain->winId()), "_NET_WM_STATE_DEMANDS_ATTENTION"); }))
        << "the window manager did not mark the windows";
    EXPECT_TRUE(
        waitFor([&] { return !m_pager.hasState(quint32(prepared->winId()), "_NET_WM_STATE_DEMANDS_ATTENTION"); }));
    EXPECT_TRUE(m_pager.hasState(quint32(plain->winId()), "_NET_WM_STATE_DEMANDS_ATTENTION"));
}

TEST_F(X11WorkspaceDesktop, AWindowLeftOnAnotherDesktopIsBroughtToTheCurrentOne)
{
    const auto window = panel(QRect(100, 100, 200, 150));
    m_workspace.preparePanelWindow(window->winId());
    window->show();
    ASSERT_TRUE(waitForExposed(*window));
    EXPECT_TRUE(waitFor([&] { return m_workspace.isWindowOnCurrentDesktop(window->winId()); }));

    m_pager.request(m_pager.root(), "_NET_CURRENT_DESKTOP", {1, 0});
    EXPECT_TRUE(waitFor([&] { return !m_workspace.isWindowOnCurrentDesktop(window->winId()); }))
        << "the window manager did not switch desktops";
    m_workspace.moveWindowToCurrentDesktop(window->winId());
    EXPECT_TRUE(waitFor([&] { return m_workspace.isWindowOnCurrentDesktop(window->winId()); }));
    m_pager.request(m_pager.root(), "_NET_CURRENT_DESKTOP", {0, 0});
    EXPECT_TRUE(waitFor([&] { return !m_workspace.isWindowOnCurrentDesktop(window->winId()); }));
}

TEST_F(X11WorkspaceDesktop, FollowsTheFrontAndCreditsCopiesMadeInItsOwnWindowsToTheOneBefore)
{
    QProcess other;
    other.start(QStringLiteral(TESSARINE_PASTE_TARGET), {QDir::temp().filePath(QStringLiteral("x11desk-front.txt"))});
    ASSERT_TRUE(other.waitForStarted(5000));
    int changes = 0;
    ASSERT_TRUE(m_workspace.setFrontApplicationChangeHandler([&] { ++changes; }));
    std::optional<RunningApplication> front;
    ASSERT_TRUE(waitFor(
        [&] {
            front = m_workspace.frontApplication();
            return front && front->processID == other.processId();
        },
        20000));
    EXPECT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_EQ(m_workspace.copySourceApplication(), front);

    const auto own = panel(QRect(300, 300, 200, 150));
    own->show();
    own->requestActivate();
    ASSERT_TRUE(waitFor(
        [&] {
            const auto now = m_workspace.frontApplication();
            return now && m_workspace.isCurrentProcess(*now);
        },
        10000));
    EXPECT_EQ(m_workspace.copySourceApplication(), front) << "never this program itself";
    m_workspace.setFrontApplicationChangeHandler({});
    other.kill();
    other.waitForFinished(3000);
}

TEST_F(X11WorkspaceDesktop, SeesButtonPressesAnywhereWithoutTakingThePointer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        SKIP_OR_FAIL_UNDER_CI("xdotool is needed");
    int presses = 0;
    ASSERT_TRUE(m_workspace.setButtonPressHandler([&] { ++presses; }));
    // On the bare root window, where no client takes the click.
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "1900", "1060", "click", "1"});
    EXPECT_TRUE(waitFor([&] { return presses == 1; }));
    QProcess::execute(QStringLiteral("xdotool"), {"click", "3"});
    EXPECT_TRUE(waitFor([&] { return presses == 2; }));
    // The wheel is no click.
    QProcess::execute(QStringLiteral("xdotool"), {"click", "4", "click", "1"});
    EXPECT_TRUE(waitFor([&] { return presses >= 3; }));
    EXPECT_EQ(presses, 3);

    m_workspace.setButtonPressHandler({});
    QProcess::execute(QStringLiteral("xdotool"), {"click", "1"});
    spinEventLoop(200);
    EXPECT_EQ(presses, 3);
}

using Map = X11Workspace::WindowDesktopState::Map;

constexpr quint32 kWithdrawn = 0;
constexpr quint32 kNormal = 1;
constexpr quint32 kIconic = 3;
constexpr quint32 kAllDesktops = 0xFFFFFFFF;

struct DesktopStateCase {
    const char* name;
    X11Workspace::WindowDesktopState state;
    bool onCurrentDesktop;
    friend void PrintTo(const DesktopStateCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class WindowDesktopStates : public ::testing::TestWithParam<DesktopStateCase> {};

TEST_P(WindowDesktopStates, TellWhetherTheWindowIsOnTheCurrentDesktop)
{
    EXPECT_EQ(X11Workspace::isOnCurrentDesktop(GetParam().state), GetParam().onCurrentDesktop);
}

// A window left on desktop 0 after a switch to desktop 1, as each window manager leaves it,
// and windows that are where the user is.
INSTANTIATE_TEST_SUITE_P(
    ByWindowManager, WindowDesktopStates,
    ::testing::Values(
        // openbox unmaps the frame: the window itself stays mapped, so it is unviewable.
        DesktopStateCase{"openboxLeftBehind", {Map::unviewable, kNormal, 0u, 1u}, false},
        // icewm and xfwm4 unmap the window itself and leave it in the normal state.
        DesktopStateCase{"icewmLeftBehind", {Map::unmapped, kNormal, 0u, 1u}, false},
        DesktopStateCase{"xfwm4LeftBehind", {Map::unmapped, kNormal, 0u, 1u}, false},
        // marco and KWin unmap it and mark it iconic.
        DesktopStateCase{"marcoLeftBehind", {Map::unmapped, kIconic, 0u, 1u}, false},
        DesktopStateCase{"kwinLeftBehind", {Map::unmapped, kIconic, 0u, 1u}, false},
        DesktopStateCase{"shownOnTheCurrentDesktop", {Map::viewable, kNormal, 1u, 1u}, true},
        DesktopStateCase{"shownOnEveryDesktop", {Map::viewable, kNormal, kAllDesktops, 1u}, true},
        DesktopStateCase{"unmappedOnEveryDesktop", {Map::unmapped, kNormal, kAllDesktops, 1u}, true},
        // Just hidden by its program, before the window manager has withdrawn it.
        DesktopStateCase{"justHiddenOnTheCurrentDesktop", {Map::unmapped, kNormal, 1u, 1u}, true},
        // Withdrawn: the next map puts it on the current desktop, whatever desktop it had.
        DesktopStateCase{"withdrawnWithAnOldDesktop", {Map::unmapped, kWithdrawn, 0u, 1u}, true},
        DesktopStateCase{"neverManaged", {Map::unmapped, std::nullopt, std::nullopt, 1u}, true},
        DesktopStateCase{"minimisedOnTheCurrentDesktop", {Map::unmapped, kIconic, 1u, 1u}, false},
        DesktopStateCase{"windowManagerWithoutDesktops", {Map::viewable, kNormal, std::nullopt, std::nullopt}, true},
        DesktopStateCase{"viewableOnAnotherDesktop", {Map::viewable, kNormal, 0u, 1u}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
