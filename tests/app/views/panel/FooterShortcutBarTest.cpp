#include "app/views/panel/FooterShortcutBar.h"

#include "app/views/panel/ShortcutHintView.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskTheme.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"
#include "StatusViewsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>

namespace tessarine {
namespace {

using Footer = StatusViews;

TEST_F(Footer, FooterShowsTheSixHintsWithThisDesktopsKeys)
{
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("↩"), QStringLiteral("直接粘贴")},
        {QStringLiteral("⇧↩"), QStringLiteral("纯文本净化")},
        {QStringLiteral("Ctrl+1-9"), QStringLiteral("数字快粘")},
        {QStringLiteral("Ctrl+P"), QStringLiteral("固定")},
        {QStringLiteral("Ctrl+S"), QStringLiteral("入粘贴栈")},
        {QStringLiteral("Ctrl+L"), QStringLiteral("切换布局")},
    };
    ASSERT_EQ(footer().hints().size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(footer().hints().at(i)->keys(), expected[i].first);
        EXPECT_EQ(footer().hints().at(i)->descriptionLabel()->text(), expected[i].second);
        EXPECT_TRUE(shown(footer().hints().at(i)));
    }
    // Every hint is fully in sight at the panel's narrowest width.
    m_root->resize(720, 440);
    QApplication::processEvents();
    for (const ShortcutHintView* hint : footer().hints())
        EXPECT_GE(hint->width(), hint->sizeHint().width());
    EXPECT_LE(footer().statusRow()->geometry().right(), footer().width() - 14);
}

TEST_F(Footer, FooterCountsTheListedItemsButNotTheDonationCard)
{
    ASSERT_TRUE(store().shouldShowDonationCard());
    EXPECT_EQ(footer().countLabel()->text(), QStringLiteral("共 0 项"));
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    EXPECT_EQ(footer().countLabel()->text(), QStringLiteral("共 2 项"));
}

TEST_F(Footer, ToastReplacesTheCountAndTheSwitchUntilItIsCleared)
{
    copyText(QStringLiteral("one"));
    EXPECT_TRUE(shown(footer().statusRow()));
    EXPECT_FALSE(shown(footer().toastRow()));
    store().showToast(QStringLiteral("已复制到剪贴板"));
    EXPECT_TRUE(shown(footer().toastRow()));
    EXPECT_FALSE(shown(footer().statusRow()));
    ASSERT_TRUE(waitFor([&] { return footer().toastOpacity() == 1.0; }));
    EXPECT_EQ(footer().toastLabel()->text(), QStringLiteral("已复制到剪贴板"));
    EXPECT_EQ(footer().toastSymbol()->symbol(), QStringLiteral("sparkles"));
    EXPECT_EQ(footer().toastSymbol()->colour(), VeskTheme::brandIndigo());
    for (const ShortcutHintView* hint : footer().hints())
        EXPECT_TRUE(shown(hint));
    store().setToastMessage(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !shown(footer().toastRow()); }));
    EXPECT_TRUE(shown(footer().statusRow()));
}

TEST_F(Footer, TheToastFadesInAndOut)
{
    store().showToast(QStringLiteral("已复制到剪贴板"));
    EXPECT_TRUE(shown(footer().toastRow()));
    EXPECT_LT(footer().toastOpacity(), 0.5) << "it comes in faded";
    QList<qreal> seen;
    ASSERT_TRUE(waitFor([&] {
        seen << footer().toastOpacity();
        return footer().toastOpacity() == 1.0;
    }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](qreal o) { return o > 0.0 && o < 1.0; }))
        << "part-way opacities on the way in";

    store().setToastMessage(std::nullopt);
    EXPECT_TRUE(shown(footer().toastRow())) << "still there, fading out";
    EXPECT_FALSE(shown(footer().statusRow()));
    seen.clear();
    ASSERT_TRUE(waitFor([&] {
        seen << footer().toastOpacity();
        return !shown(footer().toastRow());
    }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](qreal o) { return o > 0.0 && o < 1.0; }))
        << "part-way opacities on the way out";
    EXPECT_TRUE(shown(footer().statusRow()));

    // A toast that comes back while the last one fades picks up from where it was.
    store().showToast(QStringLiteral("一"));
    ASSERT_TRUE(waitFor([&] { return footer().toastOpacity() > 0.3; }));
    store().setToastMessage(std::nullopt);
    store().showToast(QStringLiteral("二"));
    EXPECT_GT(footer().toastOpacity(), 0.2);
    ASSERT_TRUE(waitFor([&] { return footer().toastOpacity() == 1.0; }));
    EXPECT_EQ(footer().toastLabel()->text(), QStringLiteral("二"));
}

// Put away, the footer follows no copy; shown again it is current at once, a toast that
// came or went meanwhile included, without fading in or out.
TEST_F(Footer, APutAwayFooterCatchesUpWhenItShowsAgain)
{
    copyText(QStringLiteral("one"));
    ASSERT_EQ(footer().countLabel()->text(), QStringLiteral("共 1 项"));
    m_root->hide();
    copyText(QStringLiteral("two"));
    copyText(QStringLiteral("three"));
    store().showToast(QStringLiteral("已复制到剪贴板"));
    EXPECT_EQ(footer().countLabel()->text(), QStringLiteral("共 1 项")) << "changed while put away";
    EXPECT_TRUE(footer().isRefreshPending());

    m_root->show();
    EXPECT_FALSE(footer().isRefreshPending());
    EXPECT_EQ(footer().countLabel()->text(), QStringLiteral("共 3 项"));
    EXPECT_TRUE(shown(footer().toastRow()));
    EXPECT_FALSE(shown(footer().statusRow()));
    EXPECT_EQ(footer().toastOpacity(), 1.0);
    EXPECT_EQ(footer().toastLabel()->text(), QStringLiteral("已复制到剪贴板"));

    m_root->hide();
    store().setToastMessage(std::nullopt);
    m_root->show();
    EXPECT_FALSE(shown(footer().toastRow()));
    EXPECT_TRUE(shown(footer().statusRow()));

    // Shown, a toast fades in as before.
    store().showToast(QStringLiteral("一"));
    EXPECT_LT(footer().toastOpacity(), 0.5);
    EXPECT_TRUE(waitFor([&] { return footer().toastOpacity() == 1.0; }));
}

TEST_F(Footer, ScreenCaptureSwitchNeverClaimsAProtectionX11CannotGive)
{
    for (const bool hiding : {false, true}) {
        SCOPED_TRACE(hiding);
        AppSettings settings = store().settings();
        settings.hideFromScreenSharing = hiding;
        store().setSettings(settings);
        PaintedButton* capture = footer().screenCaptureSwitch();
        EXPECT_FALSE(capture->isEnabled());
        EXPECT_EQ(capture->face().title, QStringLiteral("可截屏"));
        EXPECT_EQ(capture->face().symbol, QStringLiteral("camera.viewfinder"));
        EXPECT_TRUE(capture->toolTip().contains(QStringLiteral("无法"))) << capture->toolTip().toStdString();
        QTest::mouseClick(capture, Qt::LeftButton);
        EXPECT_EQ(store().settings().hideFromScreenSharing, hiding) << "the setting is left to the settings window";
    }
}

}  // namespace
}  // namespace tessarine
