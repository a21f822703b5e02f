#include "app/windows/PasteStackPanelController.h"

#include "app/windows/FloatingClipboardPanel.h"
#include "app/windows/PanelPlacement.h"
#include "app/views/stack/PasteStackOverlayView.h"
#include "app/views/stack/PasteStackRow.h"
#include "app/views/stack/StackOrderBadge.h"
#include "app/views/stack/SymbolButton.h"
#include "support/PrintTo.h"
#include "WindowsFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tessarine {
namespace {

class PasteStackPanel : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        m_stack = std::make_unique<PasteStackPanelController>(store(), &fake().workspace());
        store().setStackPanelController(m_stack.get());
    }

    void TearDown() override
    {
        m_stack.reset();
        WindowsFixture::TearDown();
    }

    QRect topRight() const
    {
        return PanelPlacement::pasteStackPanelFrame(QGuiApplication::primaryScreen()->availableGeometry());
    }

    std::unique_ptr<PasteStackPanelController> m_stack;
};

TEST_F(PasteStackPanel, IsBuiltHiddenAndNeverTakesTheKeyboard)
{
    EXPECT_FALSE(m_stack->isVisible());
    const Qt::WindowFlags flags = m_stack->panel().windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(m_stack->panel().testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(m_stack->panel().minimumSize(), QSize(280, 220));
    EXPECT_EQ(m_stack->panel().cornerRadius(), 14);
}

TEST_F(PasteStackPanel, ShowingFromHiddenPlacesItAtTheTopRight)
{
    m_stack->show();
    EXPECT_TRUE(m_stack->isVisible());
    EXPECT_EQ(m_stack->panel().geometry(), topRight());
    EXPECT_EQ(m_stack->panel().geometry().size(), QSize(320, 310));
}

TEST_F(PasteStackPanel, GoesToThePrimaryScreenWhereverThePointerIs)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 2) << "the app tests run on two offscreen screens";
    QCursor::setPos(screens.at(1)->geometry().center());
    m_stack->show();
    EXPECT_EQ(m_stack->panel().geometry(), topRight());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(m_stack->panel().geometry()));
}

TEST_F(PasteStackPanel, ADraggedPanelStaysWhereItIsWhileShown)
{
    m_stack->show();
    m_stack->panel().move(40, 50);
    copyText(QStringLiteral("one"));
    store().pushToPasteStack(store().items().first());
    EXPECT_EQ(m_stack->panel().pos(), QPoint(40, 50));

    m_stack->hide();
    store().pushToPasteStack(store().items().first());
    EXPECT_TRUE(m_stack->isVisible());
    EXPECT_EQ(m_stack->panel().geometry(), topRight());
}

TEST_F(PasteStackPanel, ListsTheQueuedItems)
{
    copyText(QStringLiteral("first"));
    copyText(QStringLiteral("second"));
    store().pushToPasteStack(store().items().at(1));
    store().pushToPasteStack(store().items().at(0));
    auto* overlay = qobject_cast<PasteStackOverlayView*>(m_stack->panel().content());
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->rows().size(), 2);
    EXPECT_EQ(overlay->rows().at(0)->title(), QStringLiteral("first"));
    EXPECT_EQ(overlay->rows().at(1)->title(), QStringLiteral("second"));
}

TEST_F(PasteStackPanel, TurningCollectingOnShowsItAndOffWithAnEmptyQueueHidesIt)
{
    store().togglePasteStackMode();
    EXPECT_TRUE(m_stack->isVisible());
    store().togglePasteStackMode();
    EXPECT_FALSE(m_stack->isVisible());
}

TEST_F(PasteStackPanel, FollowsTheScreenSharingSetting)
{
    AppSettings settings = store().settings();
    settings.hideFromScreenSharing = true;
    store().setSettings(settings);
    EXPECT_TRUE(m_stack->panel().isHiddenFromScreenSharing());
    PasteStackPanelController fresh(store(), &fake().workspace());
    EXPECT_TRUE(fresh.panel().isHiddenFromScreenSharing());
}

}  // namespace
}  // namespace tessarine
