#include "app/views/panel/ScopeFilterBar.h"

#include "app/views/panel/NewPinboardPopover.h"
#include "app/views/panel/PinboardSwatch.h"
#include "app/views/theme/PaintedButton.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"
#include "app/views/ViewsFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tessarine {
namespace {

bool sameRgb(const QColor& a, const QColor& b)
{
    return a.rgb() == b.rgb();
}

class FilterBar : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        m_bar = std::make_unique<ScopeFilterBar>(store());
        m_bar->resize(900, 40);
        m_bar->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        m_bar.reset();
        ViewsFixture::TearDown();
    }

    QStringList pillTitles() const
    {
        QStringList titles;
        for (const PaintedButton* pill : m_bar->scopePills())
            titles << pill->face().title;
        return titles;
    }

    int pillIndex(const QString& title) const { return int(pillTitles().indexOf(title)); }
    PaintedButton* pill(const QString& title) const { return m_bar->scopePills().value(pillIndex(title)); }

    PaintedButton* chip(const QString& title) const
    {
        for (PaintedButton* chip : m_bar->kindChips())
            if (chip->face().title == title)
                return chip;
        return nullptr;
    }

    /// Whether a pill or chip has its selected look: tinted with its accent.
    static bool looksSelected(const PaintedButton* button)
    {
        const ButtonFace& face = button->face();
        // Written in a shade of its accent, the colour of its border.
        return face.border.alpha() > 0 && face.fill.alpha() > 0 && face.foreground.alpha() == 255
            && face.foreground.hslHueF() >= 0 && std::abs(face.foreground.hslHueF() - face.border.hslHueF()) < 0.01;
    }

    void click(PaintedButton* button)
    {
        QApplication::processEvents();
        ASSERT_TRUE(button->isVisible());
        ASSERT_GT(button->width(), 0);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<ScopeFilterBar> m_bar;
};

TEST_F(FilterBar, ListsAllPinnedAndEveryPinboardInOrderThenTheAddButton)
{
    QStringList expected{QStringLiteral("全部"), QStringLiteral("已固定")};
    for (const PinboardRecord& pinboard : store().pinboards())
        expected << pinboard.name;
    EXPECT_EQ(pillTitles(), expected);
    EXPECT_EQ(m_bar->scopePills().at(0)->face().symbol, QStringLiteral("sparkles"));
    EXPECT_EQ(m_bar->scopePills().at(1)->face().symbol, QStringLiteral("pin.fill"));
    EXPECT_EQ(m_bar->addPinboardButton()->face().symbol, QStringLiteral("plus"));
    EXPECT_EQ(m_bar->addPinboardButton()->toolTip(), QStringLiteral("新建自定义钉板"));
    // The add button follows the last pill.
    EXPECT_GT(m_bar->addPinboardButton()->x(), m_bar->scopePills().last()->x());
}

TEST_F(FilterBar, ClickingPinnedMovesTheHighlightAndClickingItAgainKeepsIt)
{
    EXPECT_TRUE(looksSelected(pill(QStringLiteral("全部"))));
    EXPECT_FALSE(looksSelected(pill(QStringLiteral("已固定"))));
    click(pill(QStringLiteral("已固定")));
    EXPECT_EQ(store().activeScope(), ActiveScopeFilter::pinnedOnly());
    EXPECT_TRUE(looksSelected(pill(QStringLiteral("已固定"))));
    EXPECT_FALSE(looksSelected(pill(QStringLiteral("全部"))));
    EXPECT_TRUE(sameRgb(pill(QStringLiteral("已固定"))->face().foreground,
                        ScopeFilterBar::activePillTitleColor(QColor(0xFF, 0x9F, 0x0A), ColorScheme::light)));
    click(pill(QStringLiteral("已固定")));
    EXPECT_EQ(store().activeScope(), ActiveScopeFilter::pinnedOnly());
    EXPECT_TRUE(looksSelected(pill(QStringLiteral("已固定"))));
}

TEST_F(FilterBar, AClickEasesTheHighlightOverAndOtherChangesShowAtOnce)
{
    PaintedButton* code = chip(QStringLiteral("代码"));
    PaintedButton* all = chip(QStringLiteral("全类型"));
    click(code);
    // The faces hold the new look at once; the painted colours start from the old one.
    EXPECT_TRUE(looksSelected(code));
    EXPECT_TRUE(code->isInTransition());
    EXPECT_TRUE(all->isInTransition());
    EXPECT_EQ(code->shownFace().fill.alpha(), 0);
    EXPECT_GT(all->shownFace().fill.alpha(), 0);
    ASSERT_TRUE(waitFor([&] { return !code->isInTransition() && !all->isInTransition(); }));
    EXPECT_EQ(code->shownFace(), code->face());
    EXPECT_EQ(all->shownFace(), all->face());

    // A change that is no click (a shortcut, the coordinator) shows at once.
    store().setSelectedKindFilter(ClipboardItemKind::link);
    EXPECT_TRUE(looksSelected(chip(QStringLiteral("链接"))));
    EXPECT_FALSE(chip(QStringLiteral("链接"))->isInTransition());
    EXPECT_FALSE(code->isInTransition());
    store().setActiveScope(ActiveScopeFilter::pinnedOnly());
    EXPECT_FALSE(pill(QStringLiteral("已固定"))->isInTransition());

    click(pill(QStringLiteral("全部")));
    EXPECT_TRUE(pill(QStringLiteral("全部"))->isInTransition());
    EXPECT_TRUE(pill(QStringLiteral("已固定"))->isInTransition());
}

TEST_F(FilterBar, PinnedScopeListsOnlyPinnedItems)
{
    copyText(QStringLiteral("loose"));
    copyText(QStringLiteral("kept"));
    store().togglePin(store().items().first());
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    click(pill(QStringLiteral("已固定")));
    ASSERT_EQ(store().items().size(), 1);
    EXPECT_EQ(store().items().first().textPreview, QStringLiteral("kept"));
}

TEST_F(FilterBar, KindChipsSelectClearAndTheAllKindsChipAlwaysClears)
{
    QStringList titles;
    for (const PaintedButton* c : m_bar->kindChips())
        titles << c->face().title;
    EXPECT_EQ(
        titles,
        (QStringList{QStringLiteral("全类型"), QStringLiteral("文本"), QStringLiteral("代码"), QStringLiteral("链接"),
                     QStringLiteral("图片"), QStringLiteral("文件"), QStringLiteral("颜色")}));
    EXPECT_TRUE(looksSelected(chip(QStringLiteral("全类型"))));

    click(chip(QStringLiteral("代码")));
    EXPECT_EQ(store().selectedKindFilter(), ClipboardItemKind::code);
    EXPECT_TRUE(looksSelected(chip(QStringLiteral("代码"))));
    EXPECT_FALSE(looksSelected(chip(QStringLiteral("全类型"))));
    EXPECT_EQ(chip(QStringLiteral("代码"))->face().titleFont.weight(), QFont::DemiBold);

    click(chip(QStringLiteral("代码")));
    EXPECT_EQ(store().selectedKindFilter(), std::nullopt);
    EXPECT_TRUE(looksSelected(chip(QStringLiteral("全类型"))));

    click(chip(QStringLiteral("图片")));
    click(chip(QStringLiteral("全类型")));
    EXPECT_EQ(store().selectedKindFilter(), std::nullopt);
    click(chip(QStringLiteral("全类型")));
    EXPECT_EQ(store().selectedKindFilter(), std::nullopt);
}

struct ChipCase {
    const char* title;
    ClipboardItemKind kind;
};

TEST_F(FilterBar, KindChipsCarryTheThemesSymbolAndAccent)
{
    const ChipCase cases[] = {{"文本", ClipboardItemKind::text}, {"代码", ClipboardItemKind::code},
                              {"链接", ClipboardItemKind::link}, {"图片", ClipboardItemKind::image},
                              {"文件", ClipboardItemKind::file}, {"颜色", ClipboardItemKind::color}};
    for (const ChipCase& c : cases) {
        SCOPED_TRACE(c.title);
        PaintedButton* kindChip = chip(QString::fromUtf8(c.title));
        ASSERT_NE(kindChip, nullptr);
        EXPECT_EQ(kindChip->face().symbol, VeskTheme::symbolName(c.kind));
        click(kindChip);
        EXPECT_EQ(kindChip->face().foreground, VeskTheme::accentColor(c.kind, ColorScheme::light));
    }
    EXPECT_TRUE(chip(QStringLiteral("全类型"))->face().symbol.isEmpty());
}

TEST_F(FilterBar, AnUnreadablePinboardColourFallsBackToBrandIndigo)
{
    store().createPinboard(QStringLiteral("怪色"), QStringLiteral("not a colour"));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    PaintedButton* odd = pill(QStringLiteral("怪色"));
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->face().symbol.isEmpty());
    EXPECT_EQ(odd->face().dotDiameter, 7);
    EXPECT_EQ(odd->face().dotColor, VeskTheme::brandIndigo());
    click(odd);
    EXPECT_TRUE(sameRgb(odd->face().foreground,
                        ScopeFilterBar::activePillTitleColor(VeskTheme::brandIndigo(), ColorScheme::light)));
    EXPECT_TRUE(looksSelected(odd));
}

TEST_F(FilterBar, CredentialsPinboardShowsAKeyInsteadOfADot)
{
    const QString credentials = [&] {
        for (const PinboardRecord& pinboard : store().pinboards())
            if (pinboard.id == PinboardRecord::credentialsPinboardID)
                return pinboard.name;
        return QString();
    }();
    ASSERT_FALSE(credentials.isEmpty()) << "the built-in credentials pinboard is listed";
    EXPECT_EQ(pill(credentials)->face().symbol, QStringLiteral("key.fill"));
    EXPECT_EQ(pill(credentials)->face().dotDiameter, 0);
    QMenu* menu = m_bar->pinboardMenu(pillIndex(credentials));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("删除钉板「%1」").arg(credentials));
}

TEST_F(FilterBar, DeletingTheCurrentPinboardFromItsMenuReturnsToAllHistory)
{
    store().createPinboard(QStringLiteral("终端命令"), QStringLiteral("#30D158"));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    click(pill(QStringLiteral("终端命令")));
    ASSERT_TRUE(store().activeScope().kind() == ActiveScopeFilter::Kind::pinboard);
    QMenu* menu = m_bar->pinboardMenu(pillIndex(QStringLiteral("终端命令")));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("删除钉板「终端命令」"));
    EXPECT_FALSE(menu->actions().first()->icon().isNull());
    menu->actions().first()->trigger();
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    QApplication::processEvents();
    EXPECT_EQ(store().activeScope(), ActiveScopeFilter::allHistory());
    EXPECT_EQ(pillIndex(QStringLiteral("终端命令")), -1);
    EXPECT_TRUE(looksSelected(pill(QStringLiteral("全部"))));
}

TEST_F(FilterBar, OnlyPinboardPillsHaveAMenu)
{
    EXPECT_EQ(m_bar->pinboardMenu(0), nullptr);
    EXPECT_EQ(m_bar->pinboardMenu(1), nullptr);
    EXPECT_EQ(m_bar->pinboardMenu(int(m_bar->scopePills().size())), nullptr);
    EXPECT_EQ(m_bar->scopePills().at(0)->contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_EQ(m_bar->scopePills().at(2)->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(FilterBar, ScopeChangesMadeElsewhereShowAtOnce)
{
    store().setActiveScope(ActiveScopeFilter::pinnedOnly());
    EXPECT_TRUE(looksSelected(pill(QStringLiteral("已固定"))));
    store().setSelectedKindFilter(ClipboardItemKind::link);
    EXPECT_TRUE(looksSelected(chip(QStringLiteral("链接"))));
}

TEST_F(FilterBar, ManyPinboardsScrollWhileTheKindChipsStayPut)
{
    const int kindX = m_bar->kindScrollArea()->x();
    for (int i = 0; i < 12; ++i)
        store().createPinboard(QStringLiteral("钉板 %1").arg(i), QStringLiteral("#64D2FF"));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    QApplication::processEvents();
    EXPECT_EQ(m_bar->kindScrollArea()->x(), kindX);
    EXPECT_GT(m_bar->scopeScrollArea()->widget()->width(), m_bar->scopeScrollArea()->viewport()->width());
    EXPECT_EQ(m_bar->scopeScrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

/// The most opaque pixel of the bar, drawn on nothing, in columns [left, left + width)
/// of the scope strip's height.
int mostOpaque(ScopeFilterBar& bar, int left, int width)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect strip = bar.scopeScrollArea()->geometry();
    int most = 0;
    for (int x = left; x < left + width; ++x)
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}

TEST_F(FilterBar, WithManyPinboardsTheAddButtonStaysInSightAndTheCutEdgeFades)
{
    for (int i = 0; i < 12; ++i)
        store().createPinboard(QStringLiteral("钉板 %1").arg(i), QStringLiteral("#64D2FF"));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    QApplication::processEvents();
    QScrollArea* strip = m_bar->scopeScrollArea();
    PaintedButton* add = m_bar->addPinboardButton();
    ASSERT_GT(strip->widget()->width(), strip->viewport()->width()) << "the pills overflow";
    // The add button sits after the strip, whole and inside the bar.
    EXPECT_TRUE(add->isVisible());
    EXPECT_GE(add->x(), strip->geometry().right());
    EXPECT_TRUE(m_bar->rect().contains(add->geometry()));
    EXPECT_LT(add->geometry().right(), m_bar->kindScrollArea()->x());
    // Clicking where it shows opens the popover.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(m_bar->isAddingPinboard());
    m_bar->popover()->close();

    // More pills lie to the right: the row fades out there, and only there.
    const QRect area = strip->geometry();
    EXPECT_TRUE(m_bar->fadesScopeEdge(Qt::RightEdge));
    EXPECT_FALSE(m_bar->fadesScopeEdge(Qt::LeftEdge));
    const int middle = mostOpaque(*m_bar, area.center().x() - 10, 20);
    ASSERT_GT(middle, 60);
    EXPECT_LT(mostOpaque(*m_bar, area.right() - 2, 3), middle / 3);
    EXPECT_GT(mostOpaque(*m_bar, area.left(), 3), middle / 2);

    // Scrolled to the end, the fade moves to the left edge.
    strip->horizontalScrollBar()->setValue(strip->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(m_bar->fadesScopeEdge(Qt::LeftEdge));
    EXPECT_FALSE(m_bar->fadesScopeEdge(Qt::RightEdge));
    EXPECT_LT(mostOpaque(*m_bar, area.left(), 3), middle / 3);
    EXPECT_GT(mostOpaque(*m_bar, area.right() - 2, 3), middle / 2);
}

TEST_F(FilterBar, WithRoomTheAddButtonFollowsTheLastPillAndNothingFades)
{
    m_bar->resize(1600, 40);
    QApplication::processEvents();
    QScrollArea* strip = m_bar->scopeScrollArea();
    EXPECT_EQ(strip->widget()->width(), strip->viewport()->width());
    const QRect last(m_bar->scopePills().last()->mapTo(m_bar.get(), QPoint()), m_bar->scopePills().last()->size());
    EXPECT_EQ(m_bar->addPinboardButton()->x() - (last.right() + 1), 6);
    EXPECT_FALSE(m_bar->fadesScopeEdge(Qt::LeftEdge));
    EXPECT_FALSE(m_bar->fadesScopeEdge(Qt::RightEdge));
    // The kind chips keep to the right end.
    EXPECT_EQ(m_bar->kindScrollArea()->geometry().right(), m_bar->width() - 1 - 14);
}

TEST_F(FilterBar, FiveThousandPinboardsWrittenIntoTheFileEachGetAPillThatScrollsIntoSight)
{
    // The rows come from outside the program (another tool, a restored copy); it starts on them.
    m_bar.reset();
    m_store.reset();
    {
        SQLite::Database db(m_dataDir.filePath(QStringLiteral("tessarine.sqlite")).toStdString(),
                            SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db,
                                 "INSERT INTO pinboards (id, name, colorHex, sortOrder, createdAt) "
                                 "VALUES (?, ?, '#64D2FF', ?, datetime('now'))");
        for (int i = 1; i <= 5000; ++i) {
            insert.bind(1, QStringLiteral("written-%1").arg(i).toStdString());
            insert.bind(2, QStringLiteral("钉板 %1").arg(i).toStdString());
            insert.bind(3, 2 + i);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
    m_store = std::make_unique<AppStore>(m_fake.platform(), m_dataDir.path());
    m_store->monitor().stop();
    m_bar = std::make_unique<ScopeFilterBar>(store());
    m_bar->resize(900, 40);
    m_bar->show();
    QApplication::processEvents();

    ASSERT_EQ(store().pinboards().size(), 4 + 5000);
    ASSERT_EQ(m_bar->scopePills().size(), 2 + 4 + 5000);
    QScrollArea* strip = m_bar->scopeScrollArea();
    for (int i : {1, 2500, 5000}) {
        SCOPED_TRACE(i);
        PaintedButton* shown = pill(QStringLiteral("钉板 %1").arg(i));
        ASSERT_NE(shown, nullptr);
        strip->ensureWidgetVisible(shown, 0, 0);
        QApplication::processEvents();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_GT(shown->width(), 20);
        const QRect place(shown->mapTo(strip->viewport(), QPoint()), shown->size());
        EXPECT_TRUE(strip->viewport()->rect().contains(place)) << place.x() << "," << place.width();
    }
}

// ---- New-pinboard popover

class PinboardPopover : public FilterBar {
protected:
    NewPinboardPopover& popover() { return *m_bar->popover(); }
    void open() { click(m_bar->addPinboardButton()); }
};

TEST_F(PinboardPopover, OpensAsAPopupWindowWithAnEmptyNameAndTheFirstColour)
{
    open();
    ASSERT_TRUE(m_bar->isAddingPinboard());
    EXPECT_TRUE(popover().isWindow());
    EXPECT_EQ(popover().windowType(), Qt::Popup);
    EXPECT_EQ(popover().titleLabel()->text(), QStringLiteral("新建 Pinboard 钉板"));
    EXPECT_EQ(popover().nameField()->placeholderText(), QStringLiteral("钉板名称（如：终端命令）"));
    EXPECT_EQ(popover().nameField()->width(), 200);
    EXPECT_TRUE(popover().nameField()->text().isEmpty());
    EXPECT_EQ(popover().chosenColor(), QStringLiteral("#0A84FF"));
    QStringList swatches;
    for (const PinboardSwatch* swatch : popover().swatches())
        swatches << swatch->hex();
    EXPECT_EQ(swatches,
              (QStringList{QStringLiteral("#0A84FF"), QStringLiteral("#30D158"), QStringLiteral("#FF9F0A"),
                           QStringLiteral("#FF375F"), QStringLiteral("#BF5AF2"), QStringLiteral("#64D2FF")}));
    EXPECT_TRUE(popover().swatches().first()->isChosen());
    EXPECT_EQ(popover().cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(popover().createButton()->text(), QStringLiteral("创建"));
}

struct NameCase {
    const char* name;
    const char* typed;
    bool canCreate;
    friend void PrintTo(const NameCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.typed); }
};

class PinboardName : public PinboardPopover, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PinboardName, CreateIsEnabledOnlyForANameThatIsNotBlank)
{
    open();
    // Typed as a user types; CJK text arrives through the input method, not key by key.
    popover().nameField()->insert(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(popover().createButton()->isEnabled(), GetParam().canCreate);
    EXPECT_EQ(popover().canCreate(), GetParam().canCreate);
}

INSTANTIATE_TEST_SUITE_P(Names, PinboardName,
                         ::testing::Values(NameCase{"Empty", "", false}, NameCase{"Spaces", "   ", false},
                                           NameCase{"Tabs", "\t \t", false}, NameCase{"Word", "x", true},
                                           NameCase{"SpacesAround", "  终端  ", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PinboardPopover, CreateStoresTheTrimmedNameWithTheChosenColourAndCloses)
{
    open();
    popover().nameField()->insert(QStringLiteral("  终端命令 "));
    QTest::mouseClick(popover().swatches().at(1), Qt::LeftButton);
    EXPECT_EQ(popover().chosenColor(), QStringLiteral("#30D158"));
    QTest::mouseClick(popover().createButton(), Qt::LeftButton);
    EXPECT_FALSE(m_bar->isAddingPinboard());
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    const QList<PinboardRecord> pinboards = store().pinboards();
    const auto created = std::find_if(pinboards.begin(), pinboards.end(),
                                      [](const PinboardRecord& p) { return p.name == QStringLiteral("终端命令"); });
    ASSERT_NE(created, pinboards.end());
    EXPECT_EQ(created->colorHex, QStringLiteral("#30D158"));
    ASSERT_NE(pillIndex(QStringLiteral("终端命令")), -1);
    // The new pill shows at once, in the open panel, in sight just before the add button.
    QApplication::processEvents();
    PaintedButton* pillOfNew = pill(QStringLiteral("终端命令"));
    EXPECT_TRUE(pillOfNew->isVisible());
    EXPECT_GT(pillOfNew->width(), 0);
    EXPECT_EQ(pillOfNew, m_bar->scopePills().last());
    QScrollArea* strip = m_bar->scopeScrollArea();
    const QRect shown(pillOfNew->mapTo(strip->viewport(), QPoint()), pillOfNew->size());
    EXPECT_TRUE(strip->viewport()->rect().contains(shown)) << shown.x() << "," << shown.width();
    EXPECT_LT(pillOfNew->mapTo(m_bar.get(), QPoint()).x(), m_bar->addPinboardButton()->x());
}

TEST_F(PinboardPopover, ReturnCreatesAndBlankReturnDoesNothing)
{
    open();
    const qsizetype before = store().pinboards().size();
    QTest::keyClick(popover().nameField(), Qt::Key_Return);
    EXPECT_TRUE(m_bar->isAddingPinboard());
    EXPECT_EQ(store().pinboards().size(), before);
    popover().nameField()->insert(QStringLiteral("灵感"));
    QTest::keyClick(popover().nameField(), Qt::Key_Return);
    EXPECT_FALSE(m_bar->isAddingPinboard());
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    EXPECT_EQ(store().pinboards().size(), before + 1);
}

TEST_F(PinboardPopover, CancelClosesWithoutCreating)
{
    open();
    const qsizetype before = store().pinboards().size();
    popover().nameField()->insert(QStringLiteral("abc"));
    QTest::mouseClick(popover().cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(m_bar->isAddingPinboard());
    EXPECT_EQ(store().pinboards().size(), before);
}

TEST_F(PinboardPopover, ReopeningEmptiesTheNameAndKeepsTheLastColour)
{
    open();
    popover().nameField()->insert(QStringLiteral("半途"));
    QTest::mouseClick(popover().swatches().at(3), Qt::LeftButton);
    popover().close();
    open();
    EXPECT_TRUE(popover().nameField()->text().isEmpty());
    EXPECT_EQ(popover().chosenColor(), QStringLiteral("#FF375F"));
    EXPECT_TRUE(popover().swatches().at(3)->isChosen());
    EXPECT_FALSE(popover().swatches().at(0)->isChosen());
}

TEST_F(PinboardPopover, SwatchWithoutAColourIsDrawnInSystemBlue)
{
    PinboardSwatch swatch(QStringLiteral("#nope"));
    EXPECT_EQ(swatch.fillColor(), VeskTheme::systemBlue(ColorScheme::light));
    PinboardSwatch red(QStringLiteral("#FF375F"));
    EXPECT_EQ(red.fillColor().rgb(), QColor(0xFF, 0x37, 0x5F).rgb());
}

}  // namespace
}  // namespace tessarine
