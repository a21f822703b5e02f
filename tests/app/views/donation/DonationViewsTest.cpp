#include "app/brand/BrandAssetLoader.h"
#include "app/coordinator/AppStoreFixture.h"
#include "app/views/theme/Appearance.h"
#include "app/views/donation/BottomDeckDonationCardView.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/donation/DonationButton.h"
#include "app/views/donation/DonationSymbolLabel.h"
#include "app/views/donation/DonationViewParts.h"
#include "app/views/donation/SplitListDonationRowView.h"
#include "support/WaitFor.h"
#include "support/PrintTo.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QTest>

namespace tessarine {
namespace {

const QString kDoneToast = QStringLiteral("感谢赞赏支持 Tessarine！二维码卡片已移除");

class DonationViewsTest : public AppStoreTest {
protected:
    void SetUp() override
    {
        AppStoreTest::SetUp();
        store().monitor().stop();
        Appearance::shared().setOverride(ColorScheme::light);
    }

    void TearDown() override
    {
        m_widgets.clear();
        Appearance::shared().setOverride(std::nullopt);
        AppStoreTest::TearDown();
    }

    template <typename Widget>
    Widget& shown(std::unique_ptr<Widget> widget, QSize size)
    {
        Widget& ref = *widget;
        ref.resize(size);
        ref.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ref));
        m_widgets.push_back(std::unique_ptr<QWidget>(widget.release()));
        return ref;
    }

    SplitListDonationRowView& row(bool selected, std::function<void()> onSelect = {})
    {
        return shown(std::make_unique<SplitListDonationRowView>(store(), selected, std::move(onSelect)),
                     QSize(330, 46));
    }

    /// The card inside a host, as the deck places it, so that its shadow has room.
    BottomDeckDonationCardView& card(int height = 240)
    {
        auto host = std::make_unique<QWidget>();
        auto* cardView = new BottomDeckDonationCardView(store(), host.get());
        cardView->setGeometry(16, 13, BottomDeckDonationCardView::cardWidth, height);
        shown(std::move(host), QSize(BottomDeckDonationCardView::cardWidth + 32, height + 26));
        return *cardView;
    }

    DonationFullShowcaseView& showcase(QSize size, std::function<void()> onDismiss = {})
    {
        return shown(std::make_unique<DonationFullShowcaseView>(store(), std::move(onDismiss)), size);
    }

    void setCompleted(bool completed)
    {
        AppSettings settings = store().settings();
        settings.hasCompletedDonation = completed;
        store().setSettings(settings);
    }

    QString donationFolder() const { return dataFolder() + QStringLiteral("/Donation"); }

    void writeCustomImage(DonationPaymentChannel channel, const QColor& colour)
    {
        QDir().mkpath(donationFolder());
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(donationFolder() + QLatin1Char('/') + resourceName(channel) + QStringLiteral(".png")));
    }

    /// The colour painted at `point` of `widget` (its own coordinates).
    static QColor colourAt(QWidget& widget, QPointF point)
    {
        const QImage image = widget.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
    }

    std::vector<std::unique_ptr<QWidget>> m_widgets;
};

// MARK: List row

struct RowSelectionCase {
    const char* name;
    bool selected;
    qreal background;
    qreal border;
    friend void PrintTo(const RowSelectionCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const RowSelectionCase kRowSelection[] = {
    {"Selected", true, 0.2, 0.55},
    {"NotSelected", false, 0.07, 0.22},
};

class DonationRowSelection : public DonationViewsTest, public ::testing::WithParamInterface<RowSelectionCase> {};

TEST_P(DonationRowSelection, PaintsThePinkOfItsSelection)
{
    const RowSelectionCase& c = GetParam();
    SplitListDonationRowView& view = row(c.selected);
    EXPECT_EQ(view.isSelected(), c.selected);
    EXPECT_DOUBLE_EQ(view.backgroundOpacity(), c.background);
    EXPECT_DOUBLE_EQ(view.borderOpacity(), c.border);
    // Read back from the pixels: the ground inside the row, left of the badge.
    const QColor ground = colourAt(view, QPointF(4, view.height() / 2.0));
    EXPECT_NEAR(ground.alphaF(), c.background, 0.02);
    const QColor pink = VeskTheme::systemPink(ColorScheme::light);
    EXPECT_NEAR(ground.redF(), pink.redF(), 0.05);
    // The border, on the top edge away from the corners.
    const QColor edge = colourAt(view, QPointF(view.width() / 2.0, 0.5));
    EXPECT_GT(edge.alphaF(), ground.alphaF());
}

INSTANTIATE_TEST_SUITE_P(All, DonationRowSelection, ::testing::ValuesIn(kRowSelection),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DonationViewsTest, TheRowTurnsStrongerPinkWhenTheOwnerSelectsIt)
{
    SplitListDonationRowView& view = row(false);
    const QColor before = colourAt(view, QPointF(4, view.height() / 2.0));
    view.setSelected(true);
    const QColor after = colourAt(view, QPointF(4, view.height() / 2.0));
    EXPECT_GT(after.alphaF(), before.alphaF() + 0.08);
}

TEST_F(DonationViewsTest, AClickAnywhereOnTheRowButItsButtonSelectsIt)
{
    int selects = 0;
    SplitListDonationRowView& view = row(false, [&] { ++selects; });
    const QRect button = view.removeButton()->geometry();
    // The empty stretch between the texts and the button, the badge, the padding.
    for (const QPoint at : {QPoint(button.left() - 4, view.height() / 2), QPoint(20, view.height() / 2), QPoint(2, 2),
                            QPoint(view.width() - 2, view.height() - 2)}) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(selects, 4);
    QTest::mouseClick(view.removeButton(), Qt::LeftButton);
    EXPECT_EQ(selects, 4) << "the button does not select";
}

TEST_F(DonationViewsTest, TheRowsButtonSaysWhatItDoes)
{
    SplitListDonationRowView& view = row(false);
    EXPECT_EQ(view.removeButton()->text(), QStringLiteral("已赞赏移除"));
    EXPECT_EQ(view.removeButton()->toolTip(), QStringLiteral("移除此赞赏二维码卡片"));
    EXPECT_EQ(view.removeButton()->look(), DonationButton::Look::capsule);
    EXPECT_TRUE(view.rect().contains(view.removeButton()->geometry()));
    EXPECT_GE(view.sizeHint().height(), int(SplitListDonationRowView::badgeSide + 14));
}

struct RemoveCase {
    const char* name;
    bool cardSelected;
    friend void PrintTo(const RemoveCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const RemoveCase kRemoveCases[] = {{"CardSelected", true}, {"ItemSelected", false}};

class DonationRowRemove : public DonationViewsTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(DonationRowRemove, CompletesTheDonationWithTheToast)
{
    copyText(QStringLiteral("first"));
    copyText(QStringLiteral("second"));
    const QString second = idOf(QStringLiteral("second"));
    const QString first = idOf(QStringLiteral("first"));
    store().setSelectedItemID(GetParam().cardSelected ? AppStore::donationSentinelID : first);
    SplitListDonationRowView& view = row(GetParam().cardSelected);

    QTest::mouseClick(view.removeButton(), Qt::LeftButton);

    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_TRUE(AppSettings::load(m_fake.userDefaults()).hasCompletedDonation) << "saved";
    EXPECT_FALSE(store().shouldShowDonationCard());
    EXPECT_EQ(store().toastMessage(), kDoneToast);
    // From the card to the first listed item (the newest); an item selection stays.
    EXPECT_EQ(store().selectedItemID(), GetParam().cardSelected ? second : first);
}

INSTANTIATE_TEST_SUITE_P(All, DonationRowRemove, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// MARK: Showcase

TEST_F(DonationViewsTest, TheShowcaseOffersTheButtonUntilTheDonationIsDoneThenThanks)
{
    DonationFullShowcaseView& view = showcase(QSize(520, 420));
    EXPECT_TRUE(view.completeButton()->isVisible());
    EXPECT_FALSE(view.thanksLabel()->isVisible());
    EXPECT_EQ(view.completeButton()->text(), QStringLiteral("我已完成赞赏，永久移除主面板二维码"));
    EXPECT_EQ(view.completeButton()->symbol(), QStringLiteral("heart.circle.fill"));
    EXPECT_EQ(view.completeButton()->look(), DonationButton::Look::prominent);

    QTest::mouseClick(view.completeButton(), Qt::LeftButton);

    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_EQ(store().toastMessage(), kDoneToast);
    EXPECT_FALSE(view.completeButton()->isVisible());
    ASSERT_TRUE(view.thanksLabel()->isVisible());
    EXPECT_EQ(view.thanksLabel()->text(), QStringLiteral("已感谢您的赞赏支持，主面板二维码卡片已移除"));
    EXPECT_EQ(view.thanksLabel()->symbol(), QStringLiteral("checkmark.seal.fill"));
    // The appearance's green, shaded to be read on the light backdrop.
    EXPECT_EQ(view.thanksLabel()->colour(), DonationFullShowcaseView::thanksColor(ColorScheme::light));
    EXPECT_NEAR(view.thanksLabel()->colour().hslHueF(), VeskTheme::systemGreen(ColorScheme::light).hslHueF(), 0.01);
    EXPECT_TRUE(view.rect().contains(view.thanksLabel()->geometry()));
    // In the button's place: below the codes, centred.
    EXPECT_GT(view.thanksLabel()->y(), view.tileRect(DonationPaymentChannel::wechat).bottom() + 16);
    EXPECT_NEAR(view.thanksLabel()->geometry().center().x(), view.width() / 2, 1);

    // Turning the setting off again in the settings brings the button back.
    setCompleted(false);
    EXPECT_TRUE(view.completeButton()->isVisible());
    EXPECT_FALSE(view.thanksLabel()->isVisible());
    EXPECT_GT(view.completeButton()->y(), view.tileRect(DonationPaymentChannel::wechat).bottom() + 16);
    EXPECT_NEAR(view.completeButton()->geometry().center().x(), view.width() / 2, 1);
}

TEST_F(DonationViewsTest, AShowcaseBuiltAfterCompletionShowsItsThanksInPlace)
{
    setCompleted(true);
    DonationFullShowcaseView& view = showcase(QSize(560, 440));
    EXPECT_FALSE(view.completeButton()->isVisible());
    ASSERT_TRUE(view.thanksLabel()->isVisible());
    EXPECT_GT(view.thanksLabel()->y(), view.tileRect(DonationPaymentChannel::alipay).bottom() + 16);
    EXPECT_NEAR(view.thanksLabel()->geometry().center().x(), view.width() / 2, 1);
}

TEST_F(DonationViewsTest, TheShowcaseButtonCompletesFirstThenDismisses)
{
    std::vector<bool> completedWhenDismissed;
    DonationFullShowcaseView& view =
        showcase(QSize(440, 310), [&] { completedWhenDismissed.push_back(store().settings().hasCompletedDonation); });
    QTest::mouseClick(view.completeButton(), Qt::LeftButton);
    EXPECT_EQ(completedWhenDismissed, std::vector<bool>{true});
}

TEST_F(DonationViewsTest, TheShowcaseKeepsItsCodesAt156PointsWhenThereIsRoom)
{
    DonationFullShowcaseView& view = showcase(QSize(600, 520));
    const QRectF wechat = view.tileRect(DonationPaymentChannel::wechat);
    const QRectF alipay = view.tileRect(DonationPaymentChannel::alipay);
    EXPECT_EQ(wechat.size(), QSizeF(156, 156));
    EXPECT_EQ(alipay.size(), QSizeF(156, 156));
    EXPECT_DOUBLE_EQ(alipay.left() - wechat.right(), 24);
    EXPECT_DOUBLE_EQ(wechat.top(), alipay.top());
    // Centred horizontally, WeChat on the left.
    EXPECT_NEAR(wechat.left() - 0, view.width() - alipay.right(), 1);
    EXPECT_GE(view.heightForWidth(600), 156 + 2 * 18);
}

struct ShowcaseFitCase {
    const char* name;
    QSize size;
    friend void PrintTo(const ShowcaseFitCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const ShowcaseFitCase kShowcaseFits[] = {
    {"Popover", QSize(440, 310)},
    {"Inspector", QSize(540, 470)},
    {"Narrow", QSize(400, 380)},
};

class DonationShowcaseFit : public DonationViewsTest, public ::testing::WithParamInterface<ShowcaseFitCase> {};

TEST_P(DonationShowcaseFit, EverythingStaysInsideWithoutOverlapping)
{
    DonationFullShowcaseView& view = showcase(GetParam().size);
    const QRectF bounds = QRectF(view.rect());
    const QRectF wechat = view.tileRect(DonationPaymentChannel::wechat);
    const QRectF alipay = view.tileRect(DonationPaymentChannel::alipay);
    const QRectF button = QRectF(view.completeButton()->geometry());
    EXPECT_TRUE(bounds.contains(wechat)) << "wechat tile";
    EXPECT_TRUE(bounds.contains(alipay)) << "alipay tile";
    EXPECT_TRUE(bounds.contains(button)) << "button";
    EXPECT_GT(button.top(), wechat.bottom() + 16) << "caption and spacing between tile and button";
    EXPECT_EQ(wechat.width(), wechat.height());
    EXPECT_GE(wechat.width(), DonationFullShowcaseView::minimumTileSide);
    EXPECT_FALSE(wechat.intersects(alipay));
}

INSTANTIATE_TEST_SUITE_P(All, DonationShowcaseFit, ::testing::ValuesIn(kShowcaseFits),
                         [](const auto& info) { return std::string(info.param.name); });

// MARK: Deck card

TEST_F(DonationViewsTest, TheCardIs286WideWithItsCodesAt108)
{
    BottomDeckDonationCardView& view = card();
    EXPECT_EQ(view.width(), 286);
    EXPECT_EQ(view.sizeHint().width(), 286);
    EXPECT_EQ(view.tileRect(DonationPaymentChannel::wechat).size(), QSizeF(108, 108));
    EXPECT_EQ(view.tileRect(DonationPaymentChannel::alipay).size(), QSizeF(108, 108));
    EXPECT_LT(view.tileRect(DonationPaymentChannel::wechat).right(),
              view.tileRect(DonationPaymentChannel::alipay).left());
    EXPECT_EQ(view.zoomButton()->toolTip(), QStringLiteral("放大查看赞赏二维码"));
    EXPECT_EQ(view.zoomButton()->symbol(), QStringLiteral("arrow.up.left.and.arrow.down.right"));
    EXPECT_EQ(view.removeButton()->text(), QStringLiteral("已赞赏，移除二维码"));
    EXPECT_EQ(view.removeButton()->symbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(view.removeButton()->toolTip(),
              QStringLiteral("完成赞赏后点击即可永久移除此卡片（可在偏好设置中重新查看）"));
    for (QWidget* child : {static_cast<QWidget*>(view.zoomButton()), static_cast<QWidget*>(view.removeButton())})
        EXPECT_TRUE(view.rect().contains(child->geometry())) << child->objectName().toStdString();
    EXPECT_TRUE(view.headerRect().contains(QRectF(view.zoomButton()->geometry())));
}

TEST_F(DonationViewsTest, TheCardLooksTheSameWhetherOrNotItsIdentifierIsTheSelection)
{
    copyText(QStringLiteral("an item"));
    BottomDeckDonationCardView& view = card();
    store().setSelectedItemID(idOf(QStringLiteral("an item")));
    const QImage unselected = view.grab().toImage();
    store().setSelectedItemID(AppStore::donationSentinelID);
    const QImage selected = view.grab().toImage();
    EXPECT_EQ(selected, unselected);
}

TEST_F(DonationViewsTest, AClickOnTheCardLeavesTheSelectionAlone)
{
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    const QString one = idOf(QStringLiteral("one"));
    store().setSelectedItemID(one);
    BottomDeckDonationCardView& view = card();
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.headerRect().center().toPoint() - QPoint(60, 0));
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(20, view.height() - 10));
    EXPECT_EQ(store().selectedItemID(), one);
    EXPECT_FALSE(view.showZoomPopover()) << "the header and the footer open nothing";
}

struct ZoomOpenCase {
    const char* name;
    bool byZoomButton;
    friend void PrintTo(const ZoomOpenCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const ZoomOpenCase kZoomOpens[] = {{"ZoomButton", true}, {"CodeRow", false}};

class DonationCardZoom : public DonationViewsTest, public ::testing::WithParamInterface<ZoomOpenCase> {};

TEST_P(DonationCardZoom, OpensThePopoverAboveThePanelWithTheShowcase)
{
    BottomDeckDonationCardView& view = card();
    ASSERT_FALSE(view.showZoomPopover());
    ASSERT_EQ(view.zoomPopover(), nullptr);
    if (GetParam().byZoomButton)
        QTest::mouseClick(view.zoomButton(), Qt::LeftButton);
    else
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.tileRect(DonationPaymentChannel::alipay).center().toPoint());

    EXPECT_TRUE(view.showZoomPopover());
    DonationZoomPopover* popover = view.zoomPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->isWindow());
    EXPECT_EQ(popover->windowType(), Qt::Popup) << "a window of its own, over the always-on-top panel";
    EXPECT_EQ(popover->showcase()->size(), BottomDeckDonationCardView::popoverContentSize);
    EXPECT_TRUE(popover->showcase()->completeButton()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(All, DonationCardZoom, ::testing::ValuesIn(kZoomOpens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DonationViewsTest, ThePopoverPointsAtTheCardFromAboveOrBelow)
{
    BottomDeckDonationCardView& view = card();
    QWidget* host = view.parentWidget();
    // Near the bottom of the screen, as the deck is: above the card.
    host->move(300, 700);
    view.setShowZoomPopover(true);
    ASSERT_NE(view.zoomPopover(), nullptr);
    const QRect cardGlobal(view.mapToGlobal(QPoint(0, 0)), view.size());
    QRect popover = view.zoomPopover()->geometry();
    EXPECT_TRUE(view.zoomPopover()->pointsDown());
    EXPECT_LE(popover.bottom(), cardGlobal.top());
    EXPECT_NEAR(popover.center().x(), cardGlobal.center().x(), 1);
    view.setShowZoomPopover(false);

    // At the top of the screen there is no room above: below the card.
    host->move(0, 0);
    view.setShowZoomPopover(true);
    popover = view.zoomPopover()->geometry();
    EXPECT_FALSE(view.zoomPopover()->pointsDown());
    const QRect movedCard(view.mapToGlobal(QPoint(0, 0)), view.size());
    EXPECT_GE(popover.top(), movedCard.bottom());
    EXPECT_NEAR(popover.center().x(), std::max(movedCard.center().x(), popover.width() / 2), 1);
    EXPECT_GE(popover.left(), 0) << "kept on the screen";
}

TEST_F(DonationViewsTest, ThePopoverClosingByItselfClearsTheFlag)
{
    BottomDeckDonationCardView& view = card();
    int changes = 0;
    QObject::connect(&view, &BottomDeckDonationCardView::showZoomPopoverChanged, [&] { ++changes; });

    view.setShowZoomPopover(true);
    ASSERT_NE(view.zoomPopover(), nullptr);
    view.zoomPopover()->close();  // what a click elsewhere does to a popup
    EXPECT_FALSE(view.showZoomPopover());

    view.setShowZoomPopover(true);
    QPointer<DonationZoomPopover> popover = view.zoomPopover();
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_FALSE(view.showZoomPopover());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull()) << "a closed popover goes";
    EXPECT_EQ(changes, 4);

    // The card leaving the screen takes its popover along.
    view.setShowZoomPopover(true);
    popover = view.zoomPopover();
    view.hide();
    EXPECT_FALSE(view.showZoomPopover());
    EXPECT_TRUE(popover.isNull() || !popover->isVisible());
}

TEST_F(DonationViewsTest, ThePopoversButtonCompletesTheDonationAndClosesIt)
{
    copyText(QStringLiteral("item"));
    store().setSelectedItemID(AppStore::donationSentinelID);
    BottomDeckDonationCardView& view = card();
    QTest::mouseClick(view.zoomButton(), Qt::LeftButton);
    QPointer<DonationZoomPopover> popover = view.zoomPopover();
    ASSERT_TRUE(popover);

    QTest::mouseClick(popover->showcase()->completeButton(), Qt::LeftButton);

    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_EQ(store().toastMessage(), kDoneToast);
    EXPECT_EQ(store().selectedItemID(), idOf(QStringLiteral("item")));
    EXPECT_FALSE(view.showZoomPopover());
    EXPECT_TRUE(popover.isNull() || !popover->isVisible());
    EXPECT_EQ(view.zoomPopover(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull()) << "a closed popover goes once its button has returned";
}

TEST_F(DonationViewsTest, TheCardsRemoveButtonCompletesTheDonation)
{
    BottomDeckDonationCardView& view = card();
    QTest::mouseClick(view.removeButton(), Qt::LeftButton);
    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_EQ(store().toastMessage(), kDoneToast);
}

TEST_F(DonationViewsTest, ACardDestroyedWithItsPopoverOpenTakesThePopoverAlong)
{
    BottomDeckDonationCardView& view = card();
    view.setShowZoomPopover(true);
    QPointer<DonationZoomPopover> popover = view.zoomPopover();
    m_widgets.clear();
    EXPECT_TRUE(popover.isNull());
}

// MARK: Both appearances and the images

struct SchemeCase {
    const char* name;
    ColorScheme scheme;
    qreal shadowOpacity;
    friend void PrintTo(const SchemeCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const SchemeCase kSchemes[] = {{"Light", ColorScheme::light, 0.07}, {"Dark", ColorScheme::dark, 0.3}};

class DonationCardScheme : public DonationViewsTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(DonationCardScheme, FollowsTheAppearanceWithoutBeingRebuilt)
{
    BottomDeckDonationCardView& view = card();
    Appearance::shared().setOverride(GetParam().scheme);
    EXPECT_NEAR(view.shadow()->color().alphaF(), GetParam().shadowOpacity, 0.01);
    EXPECT_EQ(view.shadow()->blurRadius(), 6);
    EXPECT_EQ(view.shadow()->offset(), QPointF(0, 2));
    // The card's ground under the footer text's row, left of the button.
    QWidget* host = view.parentWidget();
    const QPoint inHost = view.geometry().topLeft() + QPoint(view.width() / 2, view.height() - 3);
    const QColor ground = colourAt(*host, inHost);
    // The card's translucent fill over the host's own ground.
    const QColor fill = VeskTheme::cardFill(GetParam().scheme);
    // The shadow lies under the whole card and shows through its translucency.
    const QColor behind = host->palette().window().color();
    const float shade = 1.0f - float(GetParam().shadowOpacity);
    const auto blend = [&](float top, float bottom) {
        return top * fill.alphaF() + bottom * shade * (1 - fill.alphaF());
    };
    EXPECT_NEAR(ground.redF(), blend(fill.redF(), behind.redF()), 0.03);
    EXPECT_NEAR(ground.greenF(), blend(fill.greenF(), behind.greenF()), 0.03);
    EXPECT_NEAR(ground.blueF(), blend(fill.blueF(), behind.blueF()), 0.03);
}

INSTANTIATE_TEST_SUITE_P(All, DonationCardScheme, ::testing::ValuesIn(kSchemes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DonationViewsTest, CustomImagesShowInTheCardThePopoverAndTheSettingsShowcaseAlike)
{
    BottomDeckDonationCardView& deckCard = card();
    DonationFullShowcaseView& settingsShowcase = showcase(QSize(520, 420));
    deckCard.setShowZoomPopover(true);
    DonationFullShowcaseView& popoverShowcase = *deckCard.zoomPopover()->showcase();

    const auto centreOf = [&](QWidget& widget, const QRectF& tile) { return colourAt(widget, tile.center()); };
    const auto isWhite = [](const QColor& c) { return qGray(c.rgb()) > 240; };
    const auto isBlack = [](const QColor& c) { return qGray(c.rgb()) < 15; };

    // Neither custom files nor resources: all show the same generated codes (black and white).
    for (const DonationPaymentChannel channel : allDonationPaymentChannels) {
        const QColor inCard = centreOf(deckCard, deckCard.tileRect(channel));
        const QColor inSettings = centreOf(settingsShowcase, settingsShowcase.tileRect(channel));
        EXPECT_TRUE(isWhite(inCard) || isBlack(inCard));
        EXPECT_TRUE(isWhite(inSettings) || isBlack(inSettings));
    }

    writeCustomImage(DonationPaymentChannel::wechat, Qt::red);
    writeCustomImage(DonationPaymentChannel::alipay, Qt::blue);
    store().announceChange();

    for (QWidget* widget : {static_cast<QWidget*>(&settingsShowcase), static_cast<QWidget*>(&popoverShowcase)}) {
        auto* view = static_cast<DonationFullShowcaseView*>(widget);
        EXPECT_EQ(centreOf(*view, view->tileRect(DonationPaymentChannel::wechat)), QColor(Qt::red));
        EXPECT_EQ(centreOf(*view, view->tileRect(DonationPaymentChannel::alipay)), QColor(Qt::blue));
    }
    EXPECT_EQ(centreOf(deckCard, deckCard.tileRect(DonationPaymentChannel::wechat)), QColor(Qt::red));
    EXPECT_EQ(centreOf(deckCard, deckCard.tileRect(DonationPaymentChannel::alipay)), QColor(Qt::blue));
}

}  // namespace
}  // namespace tessarine
