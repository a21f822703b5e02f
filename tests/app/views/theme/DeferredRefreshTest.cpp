#include "app/views/theme/DeferredRefresh.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

// A window with the view inside, as the panel and the settings window hold theirs.
class DeferredRefreshTest : public ::testing::Test {
protected:
    QWidget m_window;
    QWidget* m_view = new QWidget(&m_window);
    int m_refreshes = 0;
    DeferredRefresh* m_deferred = new DeferredRefresh(*m_view, [this] { ++m_refreshes; });
};

TEST_F(DeferredRefreshTest, AWindowNeverShownRefreshesOnceAtItsFirstShowing)
{
    m_deferred->request();
    m_deferred->request();
    EXPECT_EQ(m_refreshes, 0);
    EXPECT_TRUE(m_deferred->isPending());

    m_window.show();
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_FALSE(m_deferred->isPending());
}

TEST_F(DeferredRefreshTest, AShownViewRefreshesAtOnceAndAPutAwayOneWhenShownAgain)
{
    m_window.show();
    m_deferred->request();
    EXPECT_EQ(m_refreshes, 1);

    m_window.hide();
    for (int i = 0; i < 3; ++i)
        m_deferred->request();
    EXPECT_EQ(m_refreshes, 1);
    m_window.show();
    EXPECT_EQ(m_refreshes, 2) << "the requests made meanwhile come to one refresh";

    m_window.hide();
    m_window.show();
    EXPECT_EQ(m_refreshes, 2) << "a showing with nothing requested refreshes nothing";
}

TEST_F(DeferredRefreshTest, AViewHiddenInsideAShownWindowWaitsForItsOwnShowing)
{
    m_window.show();
    m_view->hide();
    m_deferred->request();
    EXPECT_EQ(m_refreshes, 0);
    m_view->show();
    EXPECT_EQ(m_refreshes, 1);
}

}  // namespace
}  // namespace tessarine
