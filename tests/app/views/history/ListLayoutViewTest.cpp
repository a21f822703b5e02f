#include "app/views/history/ItemRenameSheet.h"
#include "app/views/ListLayoutFixture.h"
#include "app/views/theme/VeskTheme.h"
#include "support/PrintTo.h"

#include <QCursor>
#include <QLineEdit>
#include <QPaintEvent>
#include <QMenu>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QTest>
#include <QToolTip>

namespace tessarine {
namespace {

class ListLayoutViewTest : public ListLayoutTest {};

// MARK: Rows

struct MarkerCase {
    const char* name;
    std::optional<QString> pinboardID;
    bool pinned;
    bool sensitive;
    RowMarker marker;
    friend void PrintTo(const MarkerCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const MarkerCase kMarkerCases[] = {
    {"plain", std::nullopt, false, false, RowMarker::none},
    {"pinned", std::nullopt, true, false, RowMarker::pin},
    {"filed", QStringLiteral("BOARD"), true, false, RowMarker::pin},
    {"filedUnpinned", QStringLiteral("BOARD"), false, false, RowMarker::pin},
    {"credentialsPinboard", PinboardRecord::credentialsPinboardID, true, false, RowMarker::credential},
    {"sensitiveLoose", std::nullopt, false, true, RowMarker::credential},
    {"sensitivePinned", std::nullopt, true, true, RowMarker::credential},
};

class RowMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(RowMarkers, FollowTheFilingAndTheSensitiveFlag)
{
    ClipboardItemRecord item;
    item.pinboardID = GetParam().pinboardID;
    item.isPinned = GetParam().pinned;
    item.isSensitive = GetParam().sensitive;
    EXPECT_EQ(HistoryRowDelegate::marker(item), GetParam().marker);
}

INSTANTIATE_TEST_SUITE_P(All, RowMarkers, ::testing::ValuesIn(kMarkerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListLayoutViewTest, OnlyTheFirstNineItemsCarryAShortcutBadge)
{
    showDonationCard(true);
    for (int i = 0; i < 11; ++i)
        addText(QStringLiteral("entry %1").arg(i));
    view();
    QStringList badges;
    for (int row = 0; row < model().rowCount(); ++row) {
        const ClipboardItemRecord* item = model().itemAt(row);
        if (item == nullptr)
            continue;
        const HistoryRowGeometry g = view().rowDelegate().geometry(
            list().rowRectInViewport(row), *item, model().itemPosition(row), list().isRowSelected(row));
        badges.append(g.badge.isEmpty() ? QStringLiteral("-")
                                        : HistoryRowDelegate::shortcutBadgeText(model().itemPosition(row)));
    }
    EXPECT_EQ(badges,
              (QStringList{"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6", "Ctrl+7", "Ctrl+8", "Ctrl+9",
                           "-", "-"}));
}

TEST_F(ListLayoutViewTest, ADirectionalControlInATitleIsDrawnAsAVisibleMark)
{
    // The override would show "invoiceexe.png"; the row draws exactly what the visible mark gives.
    const ClipboardItemRecord spoof = addText(QStringLiteral("invoice\u202Egnp.exe"));
    const ClipboardItemRecord marked = addText(QStringLiteral("invoice\uFFFDgnp.exe"));
    // Neither of the two is selected, so both are drawn in the same font.
    store().setSelectedItemID(addText(QStringLiteral("selected")).id);
    const QImage shot = painted();
    auto drawnTitle = [&](const ClipboardItemRecord& item) {
        const int row = model().rowOf(item.id);
        const HistoryRowGeometry g = view().rowDelegate().geometry(
            list().rowRectInViewport(row), item, model().itemPosition(row), list().isRowSelected(row));
        const QRect title = g.title.toAlignedRect();
        return shot.copy(QRect(list().viewport()->mapTo(&view(), title.topLeft()), title.size()));
    };
    const QImage drawn = drawnTitle(spoof);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn, drawnTitle(marked));
}

TEST_F(ListLayoutViewTest, TheCredentialMarkerExplainsItselfOnHover)
{
    ClipboardItemRecord secret;
    secret.textPreview = QStringLiteral("hunter2");
    secret.isSensitive = true;
    const ClipboardItemRecord stored = add(secret);
    view();
    const int row = model().rowOf(stored.id);
    const HistoryRowGeometry g =
        view().rowDelegate().geometry(list().rowRectInViewport(row), stored, 0, list().isRowSelected(row));
    ASSERT_FALSE(g.marker.isEmpty());
    EXPECT_GT(g.marker.left(), g.title.right());
    QHelpEvent help(QEvent::ToolTip, g.marker.center().toPoint(),
                    list().viewport()->mapToGlobal(g.marker.center().toPoint()));
    QCoreApplication::sendEvent(list().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), HistoryRowDelegate::markerHelpText());
}

/// The colour at the leading tile of the row of `itemID` (a few points in from its corner).
QColor tileColour(ListLayoutTest& test, SplitDetailLayoutView& view, const QString& itemID, const QImage& image)
{
    const int row = view.listModel().rowOf(itemID);
    const QRect rowRect = view.leftItemList().rowRectInViewport(row);
    const QPoint inTile = rowRect.topLeft() + QPoint(10 + 15, rowRect.height() / 2 - 9);
    Q_UNUSED(test);
    return image.pixelColor(view.leftItemList().viewport()->mapTo(&view, inTile));
}

TEST_F(ListLayoutViewTest, LeadingTilesShowThumbnailColourOrAppIconPerKind)
{
    const ClipboardItemRecord image = addImage(Qt::red);
    ClipboardItemRecord broken;
    broken.kind = ClipboardItemKind::image;
    broken.textPreview = QStringLiteral("broken image");
    broken.thumbnailPNG = QByteArrayLiteral("not a png");
    const ClipboardItemRecord brokenImage = add(broken);
    ClipboardItemRecord green;
    green.kind = ClipboardItemKind::color;
    green.textPreview = QStringLiteral("#00FF00");
    green.colorHex = QStringLiteral("#00FF00");
    const ClipboardItemRecord colour = add(green);
    ClipboardItemRecord unparsable;
    unparsable.kind = ClipboardItemKind::color;
    unparsable.textPreview = QStringLiteral("no colour at all");
    const ClipboardItemRecord blue = add(unparsable);
    const ClipboardItemRecord text = addText(QStringLiteral("plain words"));
    store().setSelectedItemID(std::nullopt);
    const QImage shot = painted();

    const QColor red = tileColour(*this, view(), image.id, shot);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 40);
    const QColor swatch = tileColour(*this, view(), colour.id, shot);
    EXPECT_GT(swatch.green(), 200);
    EXPECT_LT(swatch.red(), 40);
    const QColor fallback = tileColour(*this, view(), blue.id, shot);
    EXPECT_NEAR(fallback.blue(), VeskTheme::systemBlue(ColorScheme::light).blue(), 8);
    EXPECT_NEAR(fallback.red(), VeskTheme::systemBlue(ColorScheme::light).red(), 8);
    // The others show the application-icon tile: its light fill, neither red, green nor blue.
    for (const QString& id : {brokenImage.id, text.id}) {
        const QColor tile = tileColour(*this, view(), id, shot);
        EXPECT_GT(tile.lightness(), 200) << id.toStdString();
    }
    EXPECT_EQ(view().thumbnails().state(brokenImage.id), ItemThumbnailCache::State::failed);
}

TEST_F(ListLayoutViewTest, HiddenTheViewKeepsFewThumbnailsAndDecodesAheadAgainWhenShown)
{
    // Twelve 640 × 480 images, about 15 MB decoded.
    QList<ClipboardItemRecord> images;
    for (int i = 0; i < 12; ++i)
        images.append(addImage(i % 2 ? Qt::red : Qt::blue, 640, 480));
    painted();
    ASSERT_TRUE(view().thumbnails().isShown());
    EXPECT_GT(view().thumbnails().heldBytes(), ItemThumbnailCache::restingCapacityBytes);

    view().hide();
    EXPECT_FALSE(view().thumbnails().isShown());
    EXPECT_LE(view().thumbnails().heldBytes(), ItemThumbnailCache::restingCapacityBytes);
    const ClipboardItemRecord newest = addImage(Qt::green, 640, 480);
    EXPECT_EQ(view().thumbnails().state(newest.id), ItemThumbnailCache::State::none)
        << "nothing decodes ahead for a hidden list";

    view().show();
    painted();
    EXPECT_TRUE(view().thumbnails().isShown());
    EXPECT_EQ(view().thumbnails().state(newest.id), ItemThumbnailCache::State::ready);
    for (const ClipboardItemRecord& image : std::as_const(images))
        EXPECT_EQ(view().thumbnails().state(image.id), ItemThumbnailCache::State::ready);
}

// MARK: Selection and scrolling

TEST_F(ListLayoutViewTest, AClickSelectsTheRowAndAClickInTheGapDoesNothing)
{
    const ClipboardItemRecord first = addText(QStringLiteral("first"));
    const ClipboardItemRecord second = addText(QStringLiteral("second"));
    view();
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rowCentre(first.id));
    EXPECT_EQ(store().selectedItemID(), first.id);
    EXPECT_EQ(store().selectedItem()->id, first.id);
    // Between the two rows.
    const QRect top = list().rowRectInViewport(0);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, QPoint(top.center().x(), top.bottom() + 3));
    EXPECT_EQ(store().selectedItemID(), first.id);
    Q_UNUSED(second);
}

TEST_F(ListLayoutViewTest, TheDonationRowSelectsAndTheFirstItemLooksSelectedToo)
{
    showDonationCard(true);
    const ClipboardItemRecord older = addText(QStringLiteral("older"));
    const ClipboardItemRecord newest = addText(QStringLiteral("newest"));
    view();
    ASSERT_TRUE(model().isDonationRow(0));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().rowRectInViewport(0).center());
    EXPECT_EQ(store().selectedItemID(), AppStore::donationSentinelID);
    EXPECT_TRUE(list().isRowSelected(model().rowOf(newest.id)));
    EXPECT_FALSE(list().isRowSelected(model().rowOf(older.id)));
}

TEST_F(ListLayoutViewTest, ScrollsTheNewSelectionToTheCentreOnlyOnARealChange)
{
    for (int i = 0; i < 40; ++i)
        addText(QStringLiteral("row %1").arg(i));
    view();
    QScrollBar* bar = list().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);  // showing the view scrolls nothing

    const QString target = store().items().at(20).id;
    store().setSelectedItemID(target);
    ASSERT_TRUE(list().isScrollAnimating());
    // Taken to its end at once: the test checks where the move ends, not the clock.
    auto* animation = list().findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    animation->setCurrentTime(animation->duration());
    EXPECT_FALSE(list().isScrollAnimating());
    const QRect row = list().rowRectInViewport(model().rowOf(target));
    EXPECT_NEAR(row.center().y(), list().viewport()->height() / 2, 2);

    // The same selection announced again (as the key map does at the list's end) scrolls nothing.
    bar->setValue(0);
    store().setSelectedItemID(target);
    EXPECT_FALSE(list().isScrollAnimating());
    EXPECT_EQ(bar->value(), 0);
    store().moveSelection(0);
    EXPECT_FALSE(list().isScrollAnimating());

    // An empty selection does not scroll either.
    store().setSelectedItemID(std::nullopt);
    EXPECT_FALSE(list().isScrollAnimating());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ListLayoutViewTest, TheScrollEasesOutOverATenthOfASecond)
{
    for (int i = 0; i < 40; ++i)
        addText(QStringLiteral("row %1").arg(i));
    view();
    store().setSelectedItemID(store().items().at(30).id);
    ASSERT_TRUE(list().isScrollAnimating());
    const auto* animation = list().findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 120);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCubic);
}

TEST_F(ListLayoutViewTest, ADoubleClickSelectsAndPastesTheRow)
{
    attachWindows();
    const ClipboardItemRecord wanted = addText(QStringLiteral("wanted"));
    addText(QStringLiteral("newer"));
    view();
    m_fake.clock().advance(60);
    const auto outcome =
        awaitPaste([&] { QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, rowCentre(wanted.id)); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArray("wanted"));
    // Pasted, it heads the list and is selected.
    EXPECT_EQ(store().items().first().id, wanted.id);
    EXPECT_EQ(store().selectedItemID(), wanted.id);
}

TEST_F(ListLayoutViewTest, HoverFollowsThePointerAndLeavesWithIt)
{
    const ClipboardItemRecord a = addText(QStringLiteral("a"));
    const ClipboardItemRecord b = addText(QStringLiteral("b"));
    view();
    QTest::mouseMove(list().viewport(), rowCentre(a.id));
    waitFor([&] { return list().hoveredItemID() == a.id; }, 500);
    EXPECT_EQ(list().hoveredItemID(), a.id);
    QTest::mouseMove(list().viewport(), rowCentre(b.id));
    waitFor([&] { return list().hoveredItemID() == b.id; }, 500);
    EXPECT_EQ(list().hoveredItemID(), b.id);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list().viewport(), &leave);
    EXPECT_FALSE(list().hoveredItemID().has_value());
}

// MARK: Context menu

QAction* findAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction* inner = findAction(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

QMenu* rightClick(ListLayoutTest& test, SplitDetailLayoutView& view, const QPoint& at)
{
    Q_UNUSED(test);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.leftItemList().viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.leftItemList().viewport(), &event);
    return view.leftItemList().contextMenu();
}

TEST_F(ListLayoutViewTest, TheContextMenuActsOnTheClickedRowNotTheSelectedOne)
{
    attachWindows();
    const ClipboardItemRecord clicked = addText(QStringLiteral("clicked"));
    const ClipboardItemRecord selected = addText(QStringLiteral("selected"));
    view();
    store().setSelectedItemID(selected.id);

    QMenu* menu = rightClick(*this, view(), rowCentre(clicked.id));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
              (QStringList{"直接粘贴 (Enter)", "纯文本无格式粘贴 (Shift+Enter)", "仅复制到系统剪贴板 (Ctrl+Enter)", "-",
                           "加入连续粘贴栈 (Ctrl+S)", "固定条目 (Ctrl+P)", "移动到钉板", "重命名标题…", "-",
                           "删除记录 (Ctrl+Backspace)"}));

    findAction(menu, QStringLiteral("加入连续粘贴栈 (Ctrl+S)"))->trigger();
    ASSERT_EQ(store().stackItems().size(), 1);
    EXPECT_EQ(store().stackItems().first().id, clicked.id);
    EXPECT_EQ(store().selectedItemID(), selected.id);

    menu = rightClick(*this, view(), rowCentre(clicked.id));
    findAction(menu, QStringLiteral("固定条目 (Ctrl+P)"))->trigger();
    EXPECT_TRUE(listed(QStringLiteral("clicked"))->isPinned);
    EXPECT_FALSE(listed(QStringLiteral("selected"))->isPinned);
    menu = rightClick(*this, view(), rowCentre(clicked.id));
    EXPECT_NE(findAction(menu, QStringLiteral("取消固定")), nullptr);
    menu->close();

    m_fake.clock().advance(60);
    const auto outcome =
        awaitPaste([&] { rightClick(*this, view(), rowCentre(clicked.id))->actions().at(2)->trigger(); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(clipboardText(), QByteArray("clicked"));

    menu = rightClick(*this, view(), rowCentre(listed(QStringLiteral("selected"))->id));
    findAction(menu, QStringLiteral("删除记录 (Ctrl+Backspace)"))->trigger();
    EXPECT_FALSE(listed(QStringLiteral("selected")).has_value());
    EXPECT_TRUE(listed(QStringLiteral("clicked")).has_value());
}

TEST_F(ListLayoutViewTest, ThePinboardSubmenuListsEveryPinboardAndCanTakeTheItemOut)
{
    store().createPinboard(QStringLiteral("Work & Play"), QStringLiteral("#FF0000"));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    copySecret(QStringLiteral("AKIAIOSFODNN7EXAMPLE"));  // creates the credentials pinboard
    store().reloadPinboards();
    const ClipboardItemRecord item = addText(QStringLiteral("to file"));
    view();
    QMenu* menu = rightClick(*this, view(), rowCentre(item.id));
    QMenu* boards = findAction(menu, QStringLiteral("移动到钉板"))->menu();
    ASSERT_NE(boards, nullptr);
    QStringList ids;
    for (QAction* action : boards->actions()) {
        if (!action->isSeparator() && action->data().isValid())
            ids.append(action->data().toString());
    }
    QStringList expected;
    for (const PinboardRecord& pinboard : store().pinboards())
        expected.append(pinboard.id);
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(expected.contains(PinboardRecord::credentialsPinboardID));
    EXPECT_EQ(boards->actions().first()->text(), QStringLiteral("不归属钉板"));

    const PinboardRecord work = store().pinboards().constLast().name == QStringLiteral("Work & Play")
        ? store().pinboards().constLast()
        : store().pinboards().constFirst();
    for (QAction* action : boards->actions()) {
        if (action->data().toString() == work.id)
            action->trigger();
    }
    EXPECT_EQ(listed(QStringLiteral("to file"))->pinboardID, work.id);
    menu = rightClick(*this, view(), rowCentre(item.id));
    findAction(menu, QStringLiteral("不归属钉板"))->trigger();
    EXPECT_FALSE(listed(QStringLiteral("to file"))->pinboardID.has_value());
}

// MARK: Renaming

ItemRenameSheet* openRename(ListLayoutTest& test, SplitDetailLayoutView& view, const QPoint& at)
{
    QMenu* menu = rightClick(test, view, at);
    findAction(menu, QStringLiteral("重命名标题…"))->trigger();
    return view.renameSheet();
}

TEST_F(ListLayoutViewTest, RenamingSavesTheDraftForTheClickedItem)
{
    ClipboardItemRecord titled;
    titled.textPreview = QStringLiteral("body text");
    titled.title = QStringLiteral("Old title");
    const ClipboardItemRecord item = add(titled);
    addText(QStringLiteral("selected one"));
    view();
    ItemRenameSheet* sheet = openRename(*this, view(), rowCentre(item.id));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isWindow());
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("Old title"));
    EXPECT_EQ(view().renamingItem()->id, item.id);
    EXPECT_EQ(sheet->titleField()->placeholderText(), QStringLiteral("输入自定义标题（留空恢复默认摘要）"));

    sheet->titleField()->setText(QStringLiteral("  New title "));
    EXPECT_EQ(view().draftTitle(), QStringLiteral("  New title "));
    sheet->saveButton()->click();
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    EXPECT_EQ(listed(QStringLiteral("body text"))->title, QStringLiteral("New title"));
    EXPECT_FALSE(view().renamingItem().has_value());
    EXPECT_TRUE(waitFor([&] { return view().renameSheet() == nullptr; }));
}

TEST_F(ListLayoutViewTest, ABlankTitleClearsTheCustomTitle)
{
    ClipboardItemRecord titled;
    titled.textPreview = QStringLiteral("default summary");
    titled.title = QStringLiteral("Custom");
    const ClipboardItemRecord item = add(titled);
    view();
    ItemRenameSheet* sheet = openRename(*this, view(), rowCentre(item.id));
    sheet->titleField()->setText(QStringLiteral("   "));
    sheet->saveButton()->click();
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    const auto stored = listed(QStringLiteral("default summary"));
    EXPECT_FALSE(stored->title.has_value());
    EXPECT_EQ(model().index(model().rowOf(item.id)).data().toString(), stored->summaryTitle());
}

TEST_F(ListLayoutViewTest, ReturnInTheRenameFieldSavesNothingAndPastesNothing)
{
    attachWindows();
    const ClipboardItemRecord item = addText(QStringLiteral("keep me"));
    view();
    ItemRenameSheet* sheet = openRename(*this, view(), rowCentre(item.id));
    sheet->titleField()->setText(QStringLiteral("typed"));
    int pastes = 0;
    QObject::connect(&store(), &AppStore::pasteFinished, [&] { ++pastes; });
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    QTest::keyClick(sheet->titleField(), Qt::Key_Enter);
    spinEventLoop(50);
    EXPECT_EQ(pastes, 0);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(listed(QStringLiteral("keep me"))->title.has_value());
    EXPECT_FALSE(sheet->saveButton()->isDefault());
    EXPECT_FALSE(sheet->saveButton()->autoDefault());
    EXPECT_FALSE(sheet->cancelButton()->autoDefault());

    sheet->cancelButton()->click();
    EXPECT_FALSE(view().renamingItem().has_value());
    EXPECT_FALSE(listed(QStringLiteral("keep me"))->title.has_value());
}

TEST_F(ListLayoutViewTest, HidingThePanelClosesTheSheetWithoutSaving)
{
    const ClipboardItemRecord item = addText(QStringLiteral("unsaved"));
    view();
    ItemRenameSheet* sheet = openRename(*this, view(), rowCentre(item.id));
    sheet->titleField()->setText(QStringLiteral("draft"));
    view().hide();
    EXPECT_FALSE(view().renamingItem().has_value());
    EXPECT_TRUE(waitFor([&] { return view().renameSheet() == nullptr; }));
    EXPECT_FALSE(listed(QStringLiteral("unsaved"))->title.has_value());
}

/// Tells the list the pointer is at `at`, as the last move it saw before a window above
/// it took the pointer's moves and leaves.
void hoverLastSeenAt(HistoryListView& list, const QPointF& at)
{
    QHoverEvent move(QEvent::HoverMove, at, list.viewport()->mapToGlobal(at), at);
    QCoreApplication::sendEvent(list.viewport(), &move);
}

TEST_F(ListLayoutViewTest, ARowLosesItsHoverFillWhenTheRenameSheetClosesAwayFromIt)
{
    const ClipboardItemRecord item = addText(QStringLiteral("renamed"));
    addText(QStringLiteral("selected one"));
    view();
    view().beginRename(item);
    ItemRenameSheet* sheet = view().renameSheet();
    ASSERT_NE(sheet, nullptr);
    // The pointer is on the sheet's button, away from the row; the list saw it last on the row.
    QCursor::setPos(sheet->cancelButton()->mapToGlobal(sheet->cancelButton()->rect().center()));
    hoverLastSeenAt(list(), rowCentre(item.id));
    ASSERT_EQ(list().hoveredItemID(), item.id);
    sheet->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return !list().hoveredItemID().has_value(); }));
    // The row is drawn as one the pointer has left.
    const QImage shown = painted();
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
    QCoreApplication::sendEvent(list().viewport(), &leave);
    EXPECT_EQ(shown, painted());
}

TEST_F(ListLayoutViewTest, TheRowUnderThePointerTakesTheHoverWhenTheRenameSheetCloses)
{
    const ClipboardItemRecord item = addText(QStringLiteral("renamed"));
    const ClipboardItemRecord under = addText(QStringLiteral("under the pointer"));
    view();
    view().beginRename(item);
    ItemRenameSheet* sheet = view().renameSheet();
    ASSERT_NE(sheet, nullptr);
    QCursor::setPos(list().viewport()->mapToGlobal(rowCentre(under.id)));
    hoverLastSeenAt(list(), rowCentre(item.id));
    sheet->close();
    EXPECT_TRUE(waitFor([&] { return list().hoveredItemID() == under.id; }));
}

TEST_F(ListLayoutViewTest, SyncingTheHoverTakesWhereThePointerIsNotWhereTheListSawItLast)
{
    const ClipboardItemRecord seen = addText(QStringLiteral("seen last"));
    const ClipboardItemRecord under = addText(QStringLiteral("under the pointer"));
    view();
    QCursor::setPos(list().viewport()->mapToGlobal(rowCentre(under.id)));
    hoverLastSeenAt(list(), rowCentre(seen.id));
    ASSERT_EQ(list().hoveredItemID(), seen.id);
    list().syncHoverWithPointer();
    EXPECT_EQ(list().hoveredItemID(), under.id);

    QCursor::setPos(list().window()->geometry().bottomRight() + QPoint(40, 40));
    hoverLastSeenAt(list(), rowCentre(seen.id));
    ASSERT_EQ(list().hoveredItemID(), seen.id);
    list().syncHoverWithPointer();
    EXPECT_FALSE(list().hoveredItemID().has_value());
}

// MARK: Relative times

TEST_F(ListLayoutViewTest, RelativeTimesAreKeptCurrentOnlyWhileShown)
{
    addText(QStringLiteral("timed"));
    view();
    EXPECT_TRUE(view().isRefreshingTimes());
    view().hide();
    EXPECT_FALSE(view().isRefreshingTimes());
    view().show();
    EXPECT_TRUE(view().isRefreshingTimes());
}

/// The regions a widget is asked to paint.
class PaintLog final : public QObject {
public:
    explicit PaintLog(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

/// Both layouts keep their relative times current the same way.
class TimeRefresh : public DeckLayoutTest, public ::testing::WithParamInterface<bool> {
protected:
    HistoryItemView& shown()
    {
        if (GetParam())
            return deck();
        return list();
    }
    /// Refreshes the times and waits until the repaints it asked for are made: a pixel in the
    /// far corner, repainted in the same pass, tells when.
    void refresh(PaintLog& log)
    {
        if (GetParam())
            deck().refreshShownTimes();
        else
            view().refreshShownTimes();
        QWidget& viewport = *shown().viewport();
        viewport.update(sentinel());
        ASSERT_TRUE(waitFor([&] { return log.painted.contains(sentinel()); }));
        log.painted -= sentinel();
    }
    QRect sentinel() { return QRect(shown().viewport()->rect().bottomRight(), QSize(1, 1)); }
};

// A shown list left alone repaints the row whose "how long ago" changed, and nothing while none did.
TEST_P(TimeRefresh, RepaintsOnlyTheRowsWhoseTimeReadsDifferently)
{
    // A pointer left over a card by an earlier test would ease its hover in and out meanwhile.
    QCursor::setPos(-1000, -1000);
    const ClipboardItemRecord older = addText(QStringLiteral("older"));
    m_fake.clock().advance(30);
    const ClipboardItemRecord newer = addText(QStringLiteral("newer"));
    // Now: the older item 90 s old ("1 分钟前"), the newer one just now ("刚刚").
    HistoryItemView& items = shown();
    const QRect olderRect = items.visualRect(model().index(model().rowOf(older.id)));
    const QRect newerRect = items.visualRect(model().index(model().rowOf(newer.id)));
    ASSERT_TRUE(items.viewport()->rect().contains(olderRect));
    ASSERT_TRUE(items.viewport()->rect().contains(newerRect));

    ASSERT_FALSE(sentinel().intersects(olderRect) || sentinel().intersects(newerRect));
    // The window's activation, which can come late on a busy machine, repaints the whole list
    // in the active colours: it is waited for first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(items.window()));
    PaintLog log(*items.viewport());
    // Whatever the showing left to paint is painted first.
    refresh(log);
    log.painted = QRegion();
    m_fake.clock().advance(20);
    refresh(log);
    EXPECT_TRUE(log.painted.isEmpty()) << "no text changed: nothing is repainted";

    m_fake.clock().advance(15);
    refresh(log);
    // The older item is now two minutes old; the newer one still reads "刚刚".
    EXPECT_TRUE(log.painted.contains(olderRect));
    EXPECT_FALSE(log.painted.intersects(newerRect.adjusted(1, 1, -1, -1)));

    log.painted = QRegion();
    m_fake.clock().advance(30);
    refresh(log);
    EXPECT_TRUE(log.painted.contains(newerRect));
    EXPECT_FALSE(log.painted.intersects(olderRect.adjusted(1, 1, -1, -1)));
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, TimeRefresh, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "deck" : "list"); });

}  // namespace
}  // namespace tessarine
