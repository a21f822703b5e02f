#include "app/windows/SettingsWindowController.h"

#include "app/views/settings/SettingsView.h"
#include "support/PrintTo.h"
#include "WindowsFixture.h"

#include <QCursor>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTabWidget>
#include <QWidget>

namespace tessarine {
namespace {

class SettingsWindow : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        m_settings = std::make_unique<SettingsWindowController>(store());
    }

    void TearDown() override
    {
        m_settings.reset();
        WindowsFixture::TearDown();
    }

    QPoint centredTopLeft() const
    {
        QRect frame(QPoint(), m_settings->window().size());
        frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        return frame.topLeft();
    }

    std::unique_ptr<SettingsWindowController> m_settings;
};

TEST_F(SettingsWindow, IsATitledFixedSizeWindowBuiltHidden)
{
    QWidget& window = m_settings->window();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessarine 偏好设置"));
    EXPECT_EQ(window.size(), QSize(640, 500));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.pos(), centredTopLeft());
}

TEST_F(SettingsWindow, ShowingCentresItAgain)
{
    m_settings->window().move(0, 0);
    m_settings->showWindowAndActivate();
    EXPECT_TRUE(m_settings->window().isVisible());
    EXPECT_EQ(m_settings->window().pos(), centredTopLeft());
}

TEST_F(SettingsWindow, OpensCentredOnTheScreenUnderThePointer)
{
    QScreen* second = QGuiApplication::screens().value(1);
    ASSERT_NE(second, nullptr) << "the app tests run on two offscreen screens";
    QCursor::setPos(second->geometry().center());
    m_settings->showWindowAndActivate();
    QRect expected(QPoint(), m_settings->window().size());
    expected.moveCenter(second->availableGeometry().center());
    EXPECT_EQ(m_settings->window().pos(), expected.topLeft());
}

TEST_F(SettingsWindow, ClosingKeepsTheSameWindowForNextTime)
{
    m_settings->showWindowAndActivate();
    QWidget* before = &m_settings->window();
    QWidget* content = before->findChild<QWidget*>();
    EXPECT_TRUE(before->close());
    EXPECT_FALSE(before->isVisible());
    m_settings->showWindowAndActivate();
    EXPECT_EQ(&m_settings->window(), before);
    EXPECT_EQ(before->findChild<QWidget*>(), content);
    EXPECT_TRUE(before->isVisible());
}

TEST_F(SettingsWindow, ItsTabViewsAreBuiltWhenTheWindowFirstShows)
{
    SettingsView* view = m_settings->window().findChild<SettingsView*>();
    ASSERT_NE(view, nullptr) << "the window and its view are built at once";
    EXPECT_EQ(view->tabs().count(), 5);
    EXPECT_FALSE(view->isTabBuilt(SettingsView::Tab::general)) << "a window not shown yet has no tab views";
    EXPECT_FALSE(view->isTabBuilt(SettingsView::Tab::about));
    m_settings->showWindowAndActivate();
    EXPECT_TRUE(view->isTabBuilt(SettingsView::Tab::general));
    EXPECT_TRUE(view->tabView(SettingsView::Tab::general).isVisible());
    EXPECT_FALSE(view->isTabBuilt(SettingsView::Tab::about));
}

TEST_F(SettingsWindow, HoldsTheSettingsViewCentredInItsContent)
{
    m_settings->showWindowAndActivate();
    const QList<SettingsView*> views = m_settings->window().findChildren<SettingsView*>();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.first()->size(), QSize(640, 490));
    EXPECT_EQ(views.first()->geometry().center(), m_settings->window().rect().center());
}

TEST_F(SettingsWindow, ClosingAndReopeningKeepsTypedInputAndTheChosenTab)
{
    m_settings->showWindowAndActivate();
    SettingsView* view = m_settings->window().findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    view->showTab(SettingsView::Tab::storage);
    QLineEdit* field = view->tabView(SettingsView::Tab::privacy).findChild<QLineEdit*>(QStringLiteral("excludedInput"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("org.example.Unsent"));
    m_settings->window().close();
    m_settings->showWindowAndActivate();
    EXPECT_EQ(field->text(), QStringLiteral("org.example.Unsent"));
    EXPECT_EQ(view->tabs().currentIndex(), int(SettingsView::Tab::storage));
}

TEST_F(SettingsWindow, AMinimisedWindowComesBackNormalAndActive)
{
    m_settings->showWindowAndActivate();
    m_settings->window().showMinimized();
    ASSERT_TRUE(m_settings->window().isMinimized());
    m_settings->showWindowAndActivate();
    EXPECT_FALSE(m_settings->window().isMinimized()) << "show() alone would leave it iconic";
    EXPECT_TRUE(m_settings->window().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_settings->window()));
}

TEST_F(SettingsWindow, TheCoordinatorBringsItUp)
{
    store().setSettingsWindowController(m_settings.get());
    store().showSettings();
    EXPECT_TRUE(m_settings->window().isVisible());
}

}  // namespace
}  // namespace tessarine
