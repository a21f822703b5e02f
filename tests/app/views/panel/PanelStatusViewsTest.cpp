#include "app/views/panel/EmptyStateView.h"
#include "app/views/panel/FooterShortcutBar.h"
#include "app/views/panel/PermissionBannerView.h"
#include "app/views/panel/ShortcutHintView.h"

#include "app/views/panel/MainPanelRootView.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolView.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"
#include "app/views/ViewsFixture.h"

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QLabel>
#include <QTest>

#include <algorithm>

namespace tessarine {
namespace {

using Banner = PermissionBannerView::Banner;

class StatusViews : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        m_root = std::make_unique<MainPanelRootView>(store(), fake().clock(), fake().pasteboard());
        m_root->resize(900, 540);
        m_root->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        m_root.reset();
        ViewsFixture::TearDown();
    }

    PermissionBannerView& banner() { return *m_root->bannerView(); }
    EmptyStateView& emptyState() { return *m_root->emptyStateView(); }
    FooterShortcutBar& footer() { return *m_root->footerBar(); }
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(m_root.get()); }

    void setDirectPaste(bool enabled)
    {
        AppSettings settings = store().settings();
        settings.enableDirectPaste = enabled;
        store().setSettings(settings);
    }

    std::unique_ptr<MainPanelRootView> m_root;
};

// ---- Banners

struct BannerCase {
    const char* name;
    PasteboardPermissionStatus status;
    bool directPaste;
    bool synthesizesKeys;
    Banner banner;
    const char* symbol;
    bool dismissible;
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

TEST_F(StatusViews, DirectPasteHintAppearsOnceReadingIsAllowedAgain)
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

TEST_F(StatusViews, DirectPasteHintSaysWhatIsMissingOnThisDesktop)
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

TEST_F(StatusViews, DirectPasteHintExplainsInsteadOfOpeningAPane)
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

TEST_F(StatusViews, DismissedDirectPasteHintStaysHiddenWhileTheViewLives)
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

TEST_F(StatusViews, APasteboardBannerDueWhileTheHintFadesShowsAtOnce)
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

// ---- Empty states

struct EmptyCase {
    const char* name;
    const char* search;
    const char* symbol;
    const char* title;
    const char* subtitle;
};

class EmptyState : public StatusViews, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyState, TellsAnEmptyHistoryFromASearchWithoutAMatch)
{
    completeDonation();
    copyText(QStringLiteral("something"));
    store().setSearchQuery(QString::fromUtf8(GetParam().search));
    if (!store().items().isEmpty()) {
        // Only the empty history itself lists nothing without a search.
        store().clearUnpinnedHistory();
        store().refreshItems(false);
    }
    ASSERT_EQ(m_root->currentContent(), &emptyState());
    EXPECT_EQ(emptyState().badgeSymbol()->symbol(), QString::fromLatin1(GetParam().symbol));
    EXPECT_EQ(emptyState().badgeSymbol()->size(), QSize(64, 64));
    EXPECT_EQ(emptyState().titleLabel()->text(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(emptyState().subtitleLabel()->text(), QString::fromUtf8(GetParam().subtitle));
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyState,
                         ::testing::Values(EmptyCase{"EmptyHistory", "", "doc.on.clipboard", "暂无剪贴板记录",
                                                     "在任意应用中按 Ctrl+C 复制内容，这里会自动实时归档"},
                                           EmptyCase{"OneSpaceIsASearch", " ", "magnifyingglass",
                                                     "未找到匹配的剪贴板条目",
                                                     "支持匹配正文字段、代码符号、来源应用名及图片内 OCR 文字"},
                                           EmptyCase{"NoMatch", "zzz", "magnifyingglass", "未找到匹配的剪贴板条目",
                                                     "支持匹配正文字段、代码符号、来源应用名及图片内 OCR 文字"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Footer

TEST_F(StatusViews, FooterShowsTheSixHintsWithThisDesktopsKeys)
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

TEST_F(StatusViews, KeySymbolsOnTheCapsStandAtLeastHalfTheCapsHeight)
{
    int symbols = 0;
    for (const ShortcutHintView* hint : footer().hints()) {
        for (const ShortcutHintView::KeyPiece& piece : hint->keyPieces()) {
            if (!piece.isSymbol)
                continue;
            SCOPED_TRACE(piece.text.toStdString());
            ++symbols;
            // The face that really draws the symbol, after font fallback.
            QTextLayout layout(piece.text, piece.font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            ASSERT_EQ(runs.size(), 1);
            const QRawFont face = runs.first().rawFont();
            EXPECT_TRUE(face.supportsCharacter(piece.text.at(0))) << face.familyName().toStdString();
            const QRectF ink = face.boundingRect(runs.first().glyphIndexes().first());
            EXPECT_GE(ink.height(), hint->capSize().height() / 2) << face.familyName().toStdString();
            EXPECT_LE(ink.height(), hint->capSize().height() - 2) << "stays inside the cap";
        }
    }
    EXPECT_EQ(symbols, 3) << "↩, ⇧ and ↩";
}

TEST_F(StatusViews, FooterCountsTheListedItemsButNotTheDonationCard)
{
    ASSERT_TRUE(store().shouldShowDonationCard());
    EXPECT_EQ(footer().countLabel()->text(), QStringLiteral("共 0 项"));
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    EXPECT_EQ(footer().countLabel()->text(), QStringLiteral("共 2 项"));
}

TEST_F(StatusViews, ToastReplacesTheCountAndTheSwitchUntilItIsCleared)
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

TEST_F(StatusViews, TheToastFadesInAndOut)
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

TEST_F(StatusViews, ScreenCaptureSwitchNeverClaimsAProtectionX11CannotGive)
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
