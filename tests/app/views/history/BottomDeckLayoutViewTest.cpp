#include "app/views/history/BottomDeckLayoutView.h"

#include "app/views/ListLayoutFixture.h"
#include "support/PrintTo.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>

namespace tessarine {
namespace {

/// The card deck over a coordinator whose history is stored straight into its database.
class DeckTest : public DeckLayoutTest {
protected:
    int rowOf(const QString& id) { return deck().historyModel().rowOf(id); }
    QPoint cardCentre(const QString& id) { return deck().cardRect(rowOf(id)).center(); }
    DeckCardContent content(const QString& id)
    {
        const auto found = deck().cardContent(rowOf(id));
        EXPECT_TRUE(found.has_value());
        return found.value_or(DeckCardContent{});
    }
    /// The look once every running state animation has ended.
    DeckCardLook settledLook(const QString& id)
    {
        waitFor([this] { return !deck().isLookAnimating(); }, 2000);
        return deck().cardLook(rowOf(id));
    }

    QMenu* rightClick(const QPoint& at)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, deck().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(deck().viewport(), &event);
        return deck().contextMenu();
    }

    static QAction* findAction(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

// MARK: Cards

TEST_F(DeckTest, CardsAreLaidOutSideBySideAtTheirFixedWidth)
{
    const ClipboardItemRecord older = addText(QStringLiteral("older"));
    const ClipboardItemRecord newer = addText(QStringLiteral("newer"));
    const QRect first = deck().cardRect(rowOf(newer.id));
    const QRect second = deck().cardRect(rowOf(older.id));
    EXPECT_EQ(first.topLeft(), QPoint(16, 13));
    EXPECT_EQ(first.width(), 252);
    EXPECT_EQ(first.height(), deck().viewport()->height() - 26);
    EXPECT_EQ(second.left(), first.right() + 1 + 13);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(deck().cardAt(QPoint(first.right() + 5, first.center().y())), -1) << "the gap belongs to no card";
}

TEST_F(DeckTest, OnlyTheFirstNineCardsCarryTheirPasteKey)
{
    QList<ClipboardItemRecord> added;
    for (int i = 0; i < 10; ++i)
        added.prepend(addText(QStringLiteral("entry %1").arg(i)));
    deck();
    for (int position = 0; position < 9; ++position)
        EXPECT_EQ(content(added.at(position).id).shortcutBadge, QStringLiteral("Ctrl+%1").arg(position + 1));
    EXPECT_FALSE(content(added.at(9).id).shortcutBadge.has_value());
}

TEST_F(DeckTest, TheDonationCardComesFirstWithoutTakingAPosition)
{
    showDonationCard(true);
    const ClipboardItemRecord item = addText(QStringLiteral("first item"));
    EXPECT_TRUE(deck().historyModel().isDonationRow(0));
    EXPECT_EQ(deck().cardRect(0).width(), 286);
    EXPECT_EQ(rowOf(item.id), 1);
    EXPECT_EQ(content(item.id).shortcutBadge, QStringLiteral("Ctrl+1"));
    EXPECT_FALSE(deck().cardContent(0).has_value()) << "the donation card paints itself";

    store().setSearchQuery(QStringLiteral("first"));
    EXPECT_FALSE(deck().historyModel().hasDonationRow());
    EXPECT_EQ(content(item.id).shortcutBadge, QStringLiteral("Ctrl+1"));
    store().setSearchQuery(QStringLiteral("   "));
    EXPECT_TRUE(deck().historyModel().hasDonationRow());
}

struct MarkerCase {
    const char* name;
    std::optional<QString> pinboardID;
    bool isPinned;
    bool isSensitive;
    std::optional<QString> marker;
    friend void PrintTo(const MarkerCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class DeckMarker : public DeckTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(DeckMarker, ShowsTheKeyForCredentialsAndThePinForPinnedOrFiledItems)
{
    const MarkerCase& c = GetParam();
    std::optional<QString> pinboard = c.pinboardID;
    if (pinboard == QStringLiteral("ordinary"))
        pinboard = store().database().createPinboard(QStringLiteral("Work"), QStringLiteral("#30D158")).id;
    ClipboardItemRecord record;
    record.textPreview = QStringLiteral("marked");
    record.pinboardID = pinboard;
    record.isPinned = c.isPinned;
    record.isSensitive = c.isSensitive;
    const ClipboardItemRecord stored = add(record);
    EXPECT_EQ(content(stored.id).markerSymbol, c.marker);
}

const MarkerCase kMarkerCases[] = {
    {"plain", std::nullopt, false, false, std::nullopt},
    {"pinned", std::nullopt, true, false, QStringLiteral("pin.fill")},
    {"filedButNotPinned", QStringLiteral("ordinary"), false, false, QStringLiteral("pin.fill")},
    {"pinnedCredential", PinboardRecord::credentialsPinboardID, true, false, QStringLiteral("key.fill")},
    {"sensitiveOnly", std::nullopt, false, true, QStringLiteral("key.fill")},
    {"sensitiveAndPinned", std::nullopt, true, true, QStringLiteral("key.fill")},
};
INSTANTIATE_TEST_SUITE_P(All, DeckMarker, ::testing::ValuesIn(kMarkerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeckTest, AnImageShowsItsByteSizeAndTheOcrLabelATextItsCharacterCount)
{
    ClipboardItemRecord shot;
    shot.kind = ClipboardItemKind::image;
    shot.textPreview = QStringLiteral("截图");
    shot.thumbnailPNG = pngBytes(40, 30, Qt::green);
    shot.byteCount = 1'500'000;
    shot.ocrText = QStringLiteral("识别的文字");
    const ClipboardItemRecord image = add(shot);
    ClipboardItemRecord words;
    words.textPreview = QStringLiteral("你好，世界");
    words.characterCount = 5;
    const ClipboardItemRecord text = add(words);
    ClipboardItemRecord recognised;
    recognised.textPreview = QStringLiteral("text with recognised text");
    recognised.characterCount = 25;
    recognised.ocrText = QStringLiteral("ocr");
    const ClipboardItemRecord textWithOCR = add(recognised);

    EXPECT_EQ(content(image.id).sizeText, QStringLiteral("1.5 MB"));
    EXPECT_TRUE(content(image.id).showsOCRLabel);
    EXPECT_EQ(content(text.id).sizeText, QStringLiteral("5 字符"));
    EXPECT_FALSE(content(text.id).showsOCRLabel);
    EXPECT_EQ(content(textWithOCR.id).sizeText, QStringLiteral("25 字符"));
    EXPECT_TRUE(content(textWithOCR.id).showsOCRLabel);
}

TEST_F(DeckTest, HeaderNamesTheKindTheTimeSinceLastUseAndTheSourceApplication)
{
    ClipboardItemRecord record;
    record.kind = ClipboardItemKind::code;
    record.textPreview = QStringLiteral("int main() {}");
    record.sourceAppName = QStringLiteral("Kate");
    record.sourceBundleID = QStringLiteral("org.kde.kate");
    const ClipboardItemRecord code = add(record);
    m_fake.clock().advance(5 * 60);
    const DeckCardContent card = content(code.id);
    EXPECT_EQ(card.kindName, QStringLiteral("代码"));
    EXPECT_EQ(card.relativeTime, QStringLiteral("5 分钟前"));
    EXPECT_EQ(card.sourceAppName, QStringLiteral("Kate"));
    EXPECT_EQ(card.bodyText, QStringLiteral("int main() {}"));
    EXPECT_FALSE(card.appIcon.isNull()) << "an unknown application still gets the generic symbol";
}

TEST_F(DeckTest, AColourCardShowsItsParsedColourOrSystemBlue)
{
    ClipboardItemRecord colour;
    colour.kind = ClipboardItemKind::color;
    colour.textPreview = QStringLiteral("#FF8800");
    colour.colorHex = QStringLiteral("#FF8800");
    const ClipboardItemRecord parsed = add(colour);
    ClipboardItemRecord odd;
    odd.kind = ClipboardItemKind::color;
    odd.textPreview = QStringLiteral("not a colour");
    const ClipboardItemRecord unparsed = add(odd);

    EXPECT_EQ(content(parsed.id).swatchColor, QColor(0xFF, 0x88, 0x00));
    EXPECT_EQ(content(parsed.id).bodyText, QStringLiteral("#FF8800"));
    EXPECT_EQ(content(unparsed.id).swatchColor, VeskTheme::systemBlue(ColorScheme::light));
    EXPECT_EQ(content(unparsed.id).bodyText, QStringLiteral("not a colour"));
}

TEST_F(DeckTest, ThumbnailsAreDecodedOffThePaintPathAndABrokenOneShowsTheTitle)
{
    const ClipboardItemRecord good = addImage(Qt::red, 80, 40);
    ClipboardItemRecord broken;
    broken.kind = ClipboardItemKind::image;
    broken.textPreview = QStringLiteral("Broken image");
    broken.thumbnailPNG = QByteArrayLiteral("not a png");
    const ClipboardItemRecord bad = add(broken);
    deck();
    ASSERT_TRUE(waitFor([&] { return deck().thumbnails().isIdle(); }));
    deck().grab();
    const DeckCardContent shown = content(good.id);
    EXPECT_EQ(shown.thumbnailState, ItemThumbnailCache::State::ready);
    EXPECT_EQ(shown.thumbnail.size(), QSize(80, 40));
    EXPECT_EQ(content(bad.id).thumbnailState, ItemThumbnailCache::State::failed);
    EXPECT_EQ(content(bad.id).bodyText, bad.summaryTitle());
}

TEST_F(DeckTest, HiddenTheDeckKeepsFewThumbnailsAndDecodesAheadAgainWhenShown)
{
    for (int i = 0; i < 12; ++i)
        addImage(i % 2 ? Qt::red : Qt::blue, 640, 480);
    deck();
    ASSERT_TRUE(waitFor([&] { return deck().thumbnails().isIdle(); }));
    EXPECT_GT(deck().thumbnails().heldBytes(), ItemThumbnailCache::restingCapacityBytes);

    deck().hide();
    EXPECT_FALSE(deck().thumbnails().isShown());
    EXPECT_LE(deck().thumbnails().heldBytes(), ItemThumbnailCache::restingCapacityBytes);
    const ClipboardItemRecord newest = addImage(Qt::green, 640, 480);
    EXPECT_EQ(deck().thumbnails().state(newest.id), ItemThumbnailCache::State::none);

    deck().show();
    ASSERT_TRUE(waitFor([&] { return deck().thumbnails().isIdle(); }));
    EXPECT_EQ(deck().thumbnails().state(newest.id), ItemThumbnailCache::State::ready);
}

// MARK: Selected and hovered looks

TEST_F(DeckTest, TheSelectedCardHasTheIndigoBorderAndTheLargerScale)
{
    const ClipboardItemRecord older = addText(QStringLiteral("older"));
    const ClipboardItemRecord newer = addText(QStringLiteral("newer"));
    deck();
    const DeckCardLook selected = settledLook(newer.id);
    EXPECT_EQ(selected.border, VeskTheme::brandIndigo());
    EXPECT_DOUBLE_EQ(selected.borderWidth, 2.2);
    EXPECT_DOUBLE_EQ(selected.scale, 1.018);
    EXPECT_DOUBLE_EQ(selected.selectedShadowWeight, 1.0);
    const DeckCardLook plain = settledLook(older.id);
    EXPECT_EQ(plain.border, VeskTheme::hairlineColor(ColorScheme::light));
    EXPECT_DOUBLE_EQ(plain.borderWidth, 1.0);
    EXPECT_DOUBLE_EQ(plain.scale, 1.0);

    store().setSelectedItemID(older.id);
    EXPECT_TRUE(deck().isLookAnimating()) << "the change is eased";
    EXPECT_DOUBLE_EQ(settledLook(older.id).scale, 1.018);
    EXPECT_DOUBLE_EQ(settledLook(newer.id).scale, 1.0);
}

TEST_F(DeckTest, WithNoSelectionOrTheDonationSelectedTheFirstCardLooksSelected)
{
    showDonationCard(true);
    addText(QStringLiteral("second"));
    const ClipboardItemRecord first = addText(QStringLiteral("first"));
    deck();
    store().setSelectedItemID(std::nullopt);
    EXPECT_DOUBLE_EQ(settledLook(first.id).scale, 1.018);
    store().setSelectedItemID(AppStore::donationSentinelID);
    EXPECT_DOUBLE_EQ(settledLook(first.id).scale, 1.018);
    EXPECT_DOUBLE_EQ(deck().cardLook(0).scale, 1.0) << "the donation card has no selected look";
}

TEST_F(DeckTest, HoveringAnUnselectedCardTintsItsBorderAndHoveringTheSelectedOneChangesNothing)
{
    const ClipboardItemRecord other = addText(QStringLiteral("other"));
    const ClipboardItemRecord selected = addText(QStringLiteral("selected"));
    deck();
    QTest::mouseMove(deck().viewport(), cardCentre(other.id));
    ASSERT_TRUE(waitFor([&] { return deck().hoveredItemID() == other.id; }, 1000));
    const DeckCardLook hovered = settledLook(other.id);
    EXPECT_EQ(hovered.border, VeskTheme::withOpacity(VeskTheme::brandIndigo(), 0.38));
    EXPECT_DOUBLE_EQ(hovered.borderWidth, 1.0);
    EXPECT_DOUBLE_EQ(hovered.scale, 1.006);

    QTest::mouseMove(deck().viewport(), cardCentre(selected.id));
    ASSERT_TRUE(waitFor([&] { return deck().hoveredItemID() == selected.id; }, 1000));
    const DeckCardLook both = settledLook(selected.id);
    EXPECT_EQ(both.border, VeskTheme::brandIndigo());
    EXPECT_DOUBLE_EQ(both.borderWidth, 2.2);
    EXPECT_DOUBLE_EQ(both.scale, 1.018);
    EXPECT_DOUBLE_EQ(settledLook(other.id).scale, 1.0) << "moving on to the next card leaves the first";

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(deck().viewport(), &leave);
    EXPECT_FALSE(deck().hoveredItemID().has_value());
}

TEST_F(DeckTest, TheSelectedCardIsPaintedWithAnIndigoBorder)
{
    addText(QStringLiteral("other"));
    const ClipboardItemRecord selected = addText(QStringLiteral("selected"));
    deck();
    settledLook(selected.id);
    const QImage image = deck().viewport()->grab().toImage();
    const QRect card = deck().cardRect(rowOf(selected.id));
    // Mid-way down the left edge: scaled by 1.018, the 2.2-point border lies just
    // outside the unscaled rectangle.
    const QColor edge = image.pixelColor(card.left() - 1, card.center().y());
    EXPECT_LT(std::abs(edge.red() - VeskTheme::brandIndigo().red()), 40);
    EXPECT_LT(std::abs(edge.blue() - VeskTheme::brandIndigo().blue()), 40);
}

// MARK: Mouse

TEST_F(DeckTest, AClickSelectsTheCardWithoutPasting)
{
    attachWindows();
    const ClipboardItemRecord older = addText(QStringLiteral("older"));
    addText(QStringLiteral("newer"));
    deck();
    bool pasted = false;
    QObject::connect(&store(), &AppStore::pasteFinished, [&] { pasted = true; });
    QTest::mouseClick(deck().viewport(), Qt::LeftButton, {}, cardCentre(older.id));
    EXPECT_EQ(store().selectedItemID(), older.id);
    spinEventLoop(50);
    EXPECT_FALSE(pasted);
}

TEST_F(DeckTest, ADoubleClickSelectsAndPastesTheCard)
{
    attachWindows();
    const ClipboardItemRecord wanted = addText(QStringLiteral("wanted"));
    addText(QStringLiteral("newer"));
    deck();
    m_fake.clock().advance(60);
    const auto outcome =
        awaitPaste([&] { QTest::mouseDClick(deck().viewport(), Qt::LeftButton, {}, cardCentre(wanted.id)); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArray("wanted"));
    EXPECT_EQ(store().items().first().id, wanted.id);
    EXPECT_EQ(store().selectedItemID(), wanted.id);
}

TEST_F(DeckTest, TheContextMenuActsOnTheClickedCardAndLeavesTheSelection)
{
    attachWindows();
    const ClipboardItemRecord clicked = addText(QStringLiteral("clicked"));
    const ClipboardItemRecord selected = addText(QStringLiteral("selected"));
    deck();
    store().setSelectedItemID(selected.id);

    QMenu* menu = rightClick(cardCentre(clicked.id));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"直接粘贴", "纯文本无格式粘贴", "加入连续粘贴栈", "固定条目", "-", "删除"}));
    EXPECT_TRUE(findAction(menu, QStringLiteral("删除"))->property("destructive").toBool());

    findAction(menu, QStringLiteral("加入连续粘贴栈"))->trigger();
    ASSERT_EQ(store().stackItems().size(), 1);
    EXPECT_EQ(store().stackItems().first().id, clicked.id);
    EXPECT_EQ(store().selectedItemID(), selected.id);

    findAction(rightClick(cardCentre(clicked.id)), QStringLiteral("固定条目"))->trigger();
    EXPECT_TRUE(listed(QStringLiteral("clicked"))->isPinned);
    EXPECT_FALSE(listed(QStringLiteral("selected"))->isPinned);
    EXPECT_NE(findAction(rightClick(cardCentre(clicked.id)), QStringLiteral("取消固定")), nullptr);

    m_fake.clock().advance(60);
    const auto outcome = awaitPaste(
        [&] { findAction(rightClick(cardCentre(clicked.id)), QStringLiteral("纯文本无格式粘贴"))->trigger(); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArray("clicked"));

    const QString clickedID = clicked.id;
    findAction(rightClick(cardCentre(clickedID)), QStringLiteral("删除"))->trigger();
    EXPECT_FALSE(listed(QStringLiteral("clicked")).has_value());
    EXPECT_TRUE(listed(QStringLiteral("selected")).has_value());
}

TEST_F(DeckTest, AVerticalWheelScrollsTheDeckSideways)
{
    for (int i = 0; i < 20; ++i)
        addText(QStringLiteral("entry %1").arg(i));
    deck();
    QScrollBar* bar = deck().horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWheelEvent wheel(QPointF(100, 100), deck().viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(deck().viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
}

// MARK: Following the selection

TEST_F(DeckTest, ARealChangeOfTheSelectionCentresItsCardEasedOut)
{
    QList<ClipboardItemRecord> added;
    for (int i = 0; i < 30; ++i)
        added.prepend(addText(QStringLiteral("entry %1").arg(i)));
    deck();
    EXPECT_FALSE(deck().isScrollAnimating()) << "nothing scrolls on first display";

    const QString far = added.at(15).id;
    store().setSelectedItemID(far);
    ASSERT_TRUE(deck().isScrollAnimating());
    auto* animation = deck().findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 140);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::BezierSpline);
    // Taken to its end at once: the test checks where the move ends, not the clock.
    animation->setCurrentTime(animation->duration());
    ASSERT_FALSE(deck().isScrollAnimating());
    EXPECT_NEAR(deck().cardRect(rowOf(far)).center().x(), deck().viewport()->width() / 2, 1);

    // The coordinator announces every assignment: the same value again does not scroll.
    deck().horizontalScrollBar()->setValue(0);
    store().setSelectedItemID(far);
    EXPECT_FALSE(deck().isScrollAnimating());
    store().moveSelection(0);
    EXPECT_FALSE(deck().isScrollAnimating());
    store().setSelectedItemID(std::nullopt);
    EXPECT_FALSE(deck().isScrollAnimating()) << "an absent selection does not scroll";
}

TEST_F(DeckTest, SelectingTheDonationScrollsBackToTheDonationCard)
{
    showDonationCard(true);
    QList<ClipboardItemRecord> added;
    for (int i = 0; i < 20; ++i)
        added.prepend(addText(QStringLiteral("entry %1").arg(i)));
    deck();
    store().setSelectedItemID(added.at(12).id);
    auto* animation = deck().findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    animation->setCurrentTime(animation->duration());
    ASSERT_GT(deck().horizontalScrollBar()->value(), 0);
    store().setSelectedItemID(AppStore::donationSentinelID);
    EXPECT_EQ(deck().scrollTarget(), 0);
}

// MARK: Lifecycle

TEST_F(DeckTest, RelativeTimesAreKeptCurrentOnlyWhileShown)
{
    addText(QStringLiteral("entry"));
    EXPECT_TRUE(deck().isRefreshingTimes());
    deck().hide();
    EXPECT_FALSE(deck().isRefreshingTimes());
    deck().show();
    EXPECT_TRUE(deck().isRefreshingTimes());
}

TEST_F(DeckTest, TheDecksModelPassesTheModelTesterThroughReloads)
{
    showDonationCard(true);
    addText(QStringLiteral("a"));
    addText(QStringLiteral("b"));
    QAbstractItemModelTester tester(&deck().historyModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    addText(QStringLiteral("c"));
    store().deleteItem(store().items().at(1));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    store().setSearchQuery(QStringLiteral("c"));
    store().setSearchQuery(QString());
    showDonationCard(false);
    store().clearUnpinnedHistory();
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    EXPECT_EQ(deck().historyModel().rowCount(), 0);
}

}  // namespace
}  // namespace tessarine
