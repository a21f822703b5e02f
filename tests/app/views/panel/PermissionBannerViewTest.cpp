#include "app/views/panel/PermissionBannerView.h"

#include "app/views/panel/ExplanationPopup.h"
#include "app/views/theme/Appearance.h"

#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskTheme.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"
#include "StatusViewsFixture.h"
#include "app/views/ColorSchemePrintTo.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace tessarine {
namespace {

using PermissionBanner = StatusViews;

using Banner = PermissionBannerView::Banner;

struct BannerCase {
    const char* name;
    PasteboardPermissionStatus status;
    bool directPaste;
    bool synthesizesKeys;
    Banner banner;
    const char* symbol;
    bool dismissible;
    friend void PrintTo(const BannerCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class BannerChoice : public StatusViews, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerChoice, ShowsAtMostOneBannerFirstMatchWinning)
{
    const BannerCase& c = GetParam();
    setDirectPaste(c.directPaste);
    store().setIsAccessibilityGranted(c.synthesizesKeys);
    store().setPasteboardPermissionStatus(c.status);
    EXPECT_EQ(banner().banner(), c.banner);
    EXPECT_EQ(shown(&banner()), c.banner != Banner::none);
    if (c.banner == Banner::none)
        return;
    EXPECT_EQ(banner().symbolView()->symbol(), QString::fromLatin1(c.symbol));
    EXPECT_EQ(shown(banner().dismissButton()), c.dismissible);
    EXPECT_FALSE(banner().messageLabel()->text().isEmpty());
    EXPECT_FALSE(banner().actionButton()->face().title.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BannerChoice,
    ::testing::Values(BannerCase{"DeniedHidesTheDirectPasteHint", PasteboardPermissionStatus::denied, true, false,
                                 Banner::pasteboardDenied, "exclamationmark.shield.fill", false},
                      BannerCase{"AskEveryTime", PasteboardPermissionStatus::askEveryTime, true, true,
                                 Banner::pasteboardAskEveryTime, "lock.shield.fill", false},
                      BannerCase{"NoSyntheticKeys", PasteboardPermissionStatus::granted, true, false,
                                 Banner::accessibility, "bolt.horizontal.circle.fill", true},
                      BannerCase{"DirectPasteOffNeedsNoKeys", PasteboardPermissionStatus::granted, false, false,
                                 Banner::none, "", false},
                      BannerCase{"EverythingAvailable", PasteboardPermissionStatus::granted, true, true, Banner::none,
                                 "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PermissionBanner, DirectPasteHintAppearsOnceReadingIsAllowedAgain)
{
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::denied);
    EXPECT_EQ(banner().banner(), Banner::pasteboardDenied);
    EXPECT_EQ(banner().symbolView()->colour(), VeskTheme::systemRed(ColorScheme::light));
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::granted);
    EXPECT_EQ(banner().banner(), Banner::accessibility);
    EXPECT_EQ(banner().symbolView()->colour(), VeskTheme::systemOrange(ColorScheme::light));
}

TEST_F(PermissionBanner, DirectPasteHintSaysWhatIsMissingOnThisDesktop)
{
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    ASSERT_EQ(banner().banner(), Banner::accessibility);
    const QString message = banner().messageLabel()->text();
    EXPECT_TRUE(message.contains(QStringLiteral("XTest"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Ctrl+V"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("辅助功能"))) << "there is no such permission on X11";
    EXPECT_EQ(banner().dismissButton()->face().symbol, QStringLiteral("xmark"));
    EXPECT_EQ(banner().dismissButton()->toolTip(), QStringLiteral("暂时收起提示"));
}

TEST_F(PermissionBanner, DirectPasteHintExplainsInsteadOfOpeningAPane)
{
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    ASSERT_EQ(banner().banner(), Banner::accessibility);
    QApplication::processEvents();
    QTest::mouseClick(banner().actionButton(), Qt::LeftButton);
    EXPECT_TRUE(banner().explanation()->isVisible());
    EXPECT_TRUE(banner().explanation()->isWindow());
    EXPECT_TRUE(banner().explanation()->text().contains(QStringLiteral("XTest")));
    EXPECT_TRUE(fake().keys().openedLocations().isEmpty());
    EXPECT_EQ(banner().banner(), Banner::accessibility);
    banner().explanation()->hide();
}

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

TEST_F(PermissionBanner, TheExplanationOpensAboveItsButtonLeavingThePasteButtonInSight)
{
    copyText(QStringLiteral("an item to paste"));
    store().setSelectedItemID(store().items().first().id);
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    const QRect area = m_root->screen()->availableGeometry();
    m_root->setGeometry(area.left() + 20, area.top() + 200, area.width() - 40, 540);
    QApplication::processEvents();
    const QWidget* paste = m_root->findChild<QWidget*>(QStringLiteral("inspectorPaste"));
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isVisible());

    QTest::mouseClick(banner().actionButton(), Qt::LeftButton);
    ASSERT_TRUE(banner().explanation()->isVisible());
    const QRect popup = banner().explanation()->frameGeometry();
    EXPECT_FALSE(popup.intersects(globalRect(banner().actionButton())));
    EXPECT_FALSE(popup.intersects(globalRect(paste)));
    EXPECT_LT(popup.bottom(), globalRect(banner().actionButton()).top());
    EXPECT_TRUE(area.contains(popup));
    banner().explanation()->hide();
}

TEST_F(PermissionBanner, TheExplanationOpensBelowItsButtonWhenTheScreenHasNoRoomAbove)
{
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    QApplication::processEvents();
    // The button a little below the screen's top edge: no room above it.
    const QRect area = m_root->screen()->availableGeometry();
    const int buttonTop = banner().actionButton()->mapTo(m_root.get(), QPoint(0, 0)).y();
    m_root->move(area.left(), area.top() + 10 - buttonTop);
    QApplication::processEvents();

    QTest::mouseClick(banner().actionButton(), Qt::LeftButton);
    ASSERT_TRUE(banner().explanation()->isVisible());
    const QRect popup = banner().explanation()->frameGeometry();
    const QRect button = globalRect(banner().actionButton());
    EXPECT_FALSE(popup.intersects(button));
    EXPECT_GT(popup.top(), button.bottom());
    EXPECT_GE(popup.left(), area.left());
    EXPECT_LE(popup.right(), area.right());
    banner().explanation()->hide();
}

class ExplanationEdge : public StatusViews, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(ExplanationEdge, DrawsAVisibleWindowEdge)
{
    Appearance::shared().setOverride(GetParam());
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    QApplication::processEvents();
    QTest::mouseClick(banner().actionButton(), Qt::LeftButton);
    ExplanationPopup* popup = banner().explanation();
    ASSERT_TRUE(popup->isVisible());
    const QImage image = popup->grab().toImage();
    const int middle = image.width() / 2;
    // The bottom edge's hairline against the backdrop just inside it.
    const QColor edge = image.pixelColor(middle, image.height() - 1);
    const QColor inside = image.pixelColor(middle, image.height() - 4);
    EXPECT_EQ(edge.alpha(), 255);
    EXPECT_GT(std::abs(edge.lightness() - inside.lightness()), 12)
        << edge.name().toStdString() << " against " << inside.name().toStdString();
    popup->hide();
    Appearance::shared().setOverride(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, ExplanationEdge, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& info) {
                             return std::string(info.param == ColorScheme::dark ? "Dark" : "Light");
                         });

TEST_F(PermissionBanner, DismissedDirectPasteHintStaysHiddenWhileTheViewLives)
{
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    QApplication::processEvents();
    const int fullHeight = banner().height();
    QTest::mouseClick(banner().dismissButton(), Qt::LeftButton);
    EXPECT_TRUE(banner().dismissedAccessibilityHint());
    EXPECT_EQ(banner().banner(), Banner::none);
    // It fades and closes its space rather than vanishing.
    EXPECT_TRUE(banner().isDismissing());
    EXPECT_TRUE(shown(&banner()));
    ASSERT_TRUE(waitFor([&] { return banner().height() < fullHeight && banner().height() > 0; }));
    ASSERT_TRUE(waitFor([&] { return !shown(&banner()); }));
    EXPECT_FALSE(banner().isDismissing());
    EXPECT_EQ(banner().graphicsEffect(), nullptr);
    EXPECT_EQ(banner().maximumHeight(), QWIDGETSIZE_MAX);
    // Hiding and showing the panel, or another status read, leaves it dismissed.
    m_root->hide();
    m_root->show();
    store().setIsAccessibilityGranted(false);
    EXPECT_EQ(banner().banner(), Banner::none);
    // The pasteboard banners cannot be dismissed.
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::askEveryTime);
    EXPECT_EQ(banner().banner(), Banner::pasteboardAskEveryTime);
}

TEST_F(PermissionBanner, APasteboardBannerDueWhileTheHintFadesShowsAtOnce)
{
    setDirectPaste(true);
    store().setIsAccessibilityGranted(false);
    QApplication::processEvents();
    QTest::mouseClick(banner().dismissButton(), Qt::LeftButton);
    ASSERT_TRUE(banner().isDismissing());
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::denied);
    EXPECT_FALSE(banner().isDismissing());
    EXPECT_EQ(banner().banner(), Banner::pasteboardDenied);
    EXPECT_TRUE(shown(&banner()));
    EXPECT_EQ(banner().graphicsEffect(), nullptr);
    EXPECT_EQ(banner().maximumHeight(), QWIDGETSIZE_MAX);
}

}  // namespace
}  // namespace tessarine
