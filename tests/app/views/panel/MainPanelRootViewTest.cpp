#include "app/views/panel/MainPanelRootView.h"

#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryListView.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/panel/SplitDetailLayoutView.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/panel/PanelHeaderBar.h"
#include "app/views/panel/PanelLogoView.h"
#include "app/views/panel/PanelSearchField.h"
#include "app/views/panel/EmptyStateView.h"
#include "app/views/panel/FooterShortcutBar.h"
#include "app/views/panel/PermissionBannerView.h"
#include "app/views/panel/ScopeFilterBar.h"
#include "app/views/theme/SymbolView.h"
#include "app/views/theme/VeskChrome.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"
#include "app/views/ViewsFixture.h"
#include "app/views/ColorSchemePrintTo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainterPath>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace tessarine {
namespace {

class RootView : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        m_root = std::make_unique<MainPanelRootView>(store(), fake().clock(), fake().pasteboard());
        m_root->resize(900, 540);
    }

    void TearDown() override
    {
        m_root.reset();
        ViewsFixture::TearDown();
    }

    void showRoot()
    {
        m_root->show();
        m_root->activateWindow();
        QApplication::processEvents();
    }

    PanelHeaderBar& header() { return *m_root->headerBar(); }

    std::unique_ptr<MainPanelRootView> m_root;
};

QImage logoImage()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(QColor(0x54, 0x6b, 0xfa));
    return image;
}

TEST_F(RootView, HeaderShowsTheLogoWhenThereIsOneAndStartsWithTheSearchFieldOtherwise)
{
    showRoot();
    header().setLogoProvider(logoImage);
    QApplication::processEvents();
    ASSERT_TRUE(header().logoView()->isVisibleTo(m_root.get()));
    EXPECT_EQ(header().logoView()->size(), QSize(30, 30));
    EXPECT_EQ(header().logoView()->toolTip(), QStringLiteral("Tessarine"));
    EXPECT_EQ(header().logoView()->x(), 14);
    const int searchWithLogo = header().searchField()->mapTo(&header(), QPoint(0, 0)).x();

    header().setLogoProvider([] { return QImage(); });
    QApplication::processEvents();
    EXPECT_FALSE(header().logoView()->isVisibleTo(m_root.get()));
    // Without the logo the search field begins where the logo did, nothing in between.
    const QWidget* searchBox = header().searchField()->parentWidget();
    EXPECT_EQ(searchBox->x(), 14);
    EXPECT_EQ(searchWithLogo - header().searchField()->mapTo(&header(), QPoint(0, 0)).x(), 30 + 10);
}

TEST_F(RootView, TheLogoIsFittedOnceAndRepaintsCopyIt)
{
    showRoot();
    header().setLogoProvider(logoImage);
    PanelLogoView* logo = header().logoView();
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage& fitted = logo->fittedImage(ratio);
        ASSERT_FALSE(fitted.isNull());
        EXPECT_EQ(fitted.size(), QSize(30, 30) * ratio);
        const qint64 key = fitted.cacheKey();
        EXPECT_EQ(logo->fittedImage(ratio).cacheKey(), key) << "made again for the same ratio";
        // The logo's own colour inside, its rounded corner left clear.
        EXPECT_EQ(fitted.pixelColor(fitted.width() / 2, fitted.height() / 2), QColor(0x54, 0x6b, 0xfa));
        EXPECT_EQ(fitted.pixelColor(0, 0).alpha(), 0);
    }
    // A new logo is fitted anew.
    header().setLogoProvider([] {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    });
    const QImage& fitted = logo->fittedImage(1.0);
    EXPECT_EQ(fitted.pixelColor(15, 15), QColor(Qt::red));
    // What is painted is the fitted logo.
    const QImage shown = logo->grab().toImage();
    EXPECT_EQ(shown.pixelColor(15 * int(shown.devicePixelRatio()), 15 * int(shown.devicePixelRatio())),
              QColor(Qt::red));
}

TEST_F(RootView, SearchFieldTakesTheKeyboardWhenFirstShownAndWritesEveryEditUntrimmed)
{
    showRoot();
    QLineEdit* field = m_root->searchField();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(header().isSearchFocused());
    auto* row = qobject_cast<PanelSearchField*>(field->parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->placeholderText(), QStringLiteral("搜索文本、代码、截图 OCR 文字、来源应用…"));
    EXPECT_EQ(field->accessibleName(), row->placeholderText());
    QTest::keyClicks(field, QStringLiteral(" a"));
    EXPECT_EQ(store().searchQuery(), QStringLiteral(" a"));
}

// The window's hairline lies along its edge: a blink of the caret inside it does not redraw it.
TEST_F(RootView, ACaretBlinkLeavesTheWindowHairlineAlone)
{
    showRoot();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == m_root.get(); }));
    QLineEdit* field = m_root->searchField();
    ASSERT_TRUE(field->hasFocus());
    QWidget* hairline = nullptr;
    for (QWidget* child : m_root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->geometry() == m_root->rect() && child->testAttribute(Qt::WA_TransparentForMouseEvents))
            hairline = child;
    }
    ASSERT_NE(hairline, nullptr);
    // The first paint of the window is behind us.
    QCoreApplication::sendPostedEvents();

    struct PaintCounter final : QObject {
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return QObject::eventFilter(watched, event);
        }
    } hairlinePaints, fieldPaints;
    hairline->installEventFilter(&hairlinePaints);
    field->installEventFilter(&fieldPaints);
    ASSERT_TRUE(waitFor([&] { return fieldPaints.paints >= 2; }, 4 * QGuiApplication::styleHints()->cursorFlashTime()))
        << "the caret blinks while the field has the keyboard";
    EXPECT_EQ(hairlinePaints.paints, 0);
    // A change along the edge still redraws it.
    m_root->update(QRect(0, m_root->height() / 2, 2, 2));
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(hairlinePaints.paints, 0);
}

TEST_F(RootView, MagnifyingGlassTurnsIndigoWhileTheSearchFieldHasTheKeyboard)
{
    showRoot();
    auto* glyph = header().searchField()->parentWidget()->findChild<SymbolView*>();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->symbol(), QStringLiteral("magnifyingglass"));
    EXPECT_EQ(glyph->colour(), VeskTheme::brandIndigo());
    header().settingsButton()->setFocusPolicy(Qt::StrongFocus);
    header().settingsButton()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(header().isSearchFocused());
    EXPECT_EQ(glyph->colour(), VeskTheme::secondaryLabel(ColorScheme::light));
}

TEST_F(RootView, ClearButtonShowsForAnyTypedTextAndClearsTheSearch)
{
    showRoot();
    PaintedButton* clear = header().clearButton();
    EXPECT_FALSE(clear->isVisibleTo(m_root.get()));
    QTest::keyClicks(m_root->searchField(), QStringLiteral(" "));
    EXPECT_TRUE(clear->isVisibleTo(m_root.get()));
    EXPECT_EQ(clear->face().symbol, QStringLiteral("xmark.circle.fill"));
    clear->click();
    EXPECT_EQ(store().searchQuery(), QString());
    EXPECT_TRUE(m_root->searchField()->text().isEmpty());
    EXPECT_FALSE(clear->isVisibleTo(m_root.get()));
}

TEST_F(RootView, SearchFieldFollowsTheCoordinatorsSearchText)
{
    store().setSearchQuery(QStringLiteral("会议"));
    EXPECT_EQ(m_root->searchField()->text(), QStringLiteral("会议"));
    EXPECT_TRUE(header().clearButton()->isVisibleTo(m_root.get()));
}

TEST_F(RootView, PauseBadgeShowsTheCoordinatorsTextAndResumesRecording)
{
    showRoot();
    EXPECT_FALSE(header().pauseBadge()->isVisibleTo(m_root.get()));
    store().pauseCapture(std::nullopt);
    ASSERT_TRUE(store().pauseStatusText().has_value());
    PaintedButton* badge = header().pauseBadge();
    EXPECT_TRUE(badge->isVisibleTo(m_root.get()));
    EXPECT_EQ(badge->face().title, *store().pauseStatusText());
    EXPECT_EQ(badge->face().symbol, QStringLiteral("pause.circle.fill"));
    EXPECT_EQ(badge->face().foreground, VeskTheme::systemOrange(ColorScheme::light));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("点击立即恢复剪贴板监听"));
    QTest::mouseClick(badge, Qt::LeftButton);
    EXPECT_FALSE(store().isPaused());
    EXPECT_FALSE(badge->isVisibleTo(m_root.get()));
}

struct LayoutCase {
    PanelLayoutMode mode;
    const char* symbol;
    const char* label;
};

TEST_F(RootView, LayoutToggleShowsTheCurrentLayoutAndSwapsTheContent)
{
    copyText(QStringLiteral("one"));
    showRoot();
    const LayoutCase cases[] = {{PanelLayoutMode::splitInspector, "sidebar.right", "双栏速览"},
                                {PanelLayoutMode::bottomDeck, "rectangle.split.3x1", "底部卡片"},
                                {PanelLayoutMode::splitInspector, "sidebar.right", "双栏速览"}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(store().settings().layoutMode, c.mode);
        const ButtonFace& face = header().layoutToggle()->face();
        EXPECT_EQ(face.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(face.title, QString::fromUtf8(c.label));
        EXPECT_EQ(header().layoutToggle()->toolTip(), QStringLiteral("切换双栏速览 / 底部横向卡片流 (Ctrl+L)"));
        ASSERT_NE(m_root->historyView(), nullptr);
        EXPECT_EQ(m_root->historyView(), m_root->historyViewFor(c.mode));
        QTest::mouseClick(header().layoutToggle(), Qt::LeftButton);
    }
    EXPECT_NE(m_root->historyViewFor(PanelLayoutMode::splitInspector),
              m_root->historyViewFor(PanelLayoutMode::bottomDeck));
}

TEST_F(RootView, BothLayoutsShowTheOneHistoryModelAndThumbnailCache)
{
    copyText(QStringLiteral("one"));
    showRoot();
    QTest::mouseClick(header().layoutToggle(), Qt::LeftButton);
    ASSERT_EQ(store().settings().layoutMode, PanelLayoutMode::bottomDeck);
    EXPECT_TRUE(m_root->thumbnails().isShown());
    QTest::mouseClick(header().layoutToggle(), Qt::LeftButton);
    ASSERT_EQ(store().settings().layoutMode, PanelLayoutMode::splitInspector);
    EXPECT_TRUE(m_root->thumbnails().isShown()) << "the layout shown decodes ahead";

    auto* list = qobject_cast<SplitDetailLayoutView*>(m_root->historyViewFor(PanelLayoutMode::splitInspector));
    auto* deck = qobject_cast<BottomDeckLayoutView*>(m_root->historyViewFor(PanelLayoutMode::bottomDeck));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(list->leftItemList().model(), &m_root->historyModel());
    EXPECT_EQ(deck->model(), &m_root->historyModel());
    EXPECT_EQ(&list->thumbnails(), &m_root->thumbnails());
    EXPECT_EQ(&deck->thumbnails(), &m_root->thumbnails());
    EXPECT_EQ(m_root->findChildren<HistoryListModel*>().size(), 1);
    EXPECT_EQ(m_root->findChildren<ItemThumbnailCache*>().size(), 1);

    m_root->hide();
    EXPECT_FALSE(m_root->thumbnails().isShown());
}

TEST_F(RootView, PasteStackToggleShowsTheQueueAndTheCollectingLook)
{
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    copyText(QStringLiteral("three"));
    PaintedButton* toggle = header().stackToggle();
    EXPECT_EQ(toggle->face().symbol, QStringLiteral("square.stack.3d.up.fill"));
    EXPECT_TRUE(toggle->face().trailing.isEmpty()) << "no number for an empty queue";
    EXPECT_FALSE(toggle->face().brandGradientFill);
    EXPECT_EQ(toggle->face().foreground, VeskTheme::primaryLabel(ColorScheme::light));

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(store().isStackCollecting());
    for (const ClipboardItemRecord& item : store().items())
        store().pushToPasteStack(item);
    EXPECT_EQ(toggle->face().trailing, QStringLiteral("3"));
    EXPECT_TRUE(toggle->face().brandGradientFill);
    EXPECT_EQ(toggle->face().foreground, QColor(Qt::white));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(store().isStackCollecting());
    EXPECT_FALSE(toggle->face().brandGradientFill);
}

TEST_F(RootView, PasteStackHelpNamesTheLinuxKeysOfTheHotKeyAndFollowsItsChanges)
{
    EXPECT_EQ(header().stackToggle()->toolTip(), QStringLiteral("开启/关闭连续粘贴栈 (Super+Ctrl+C)"));
    AppSettings settings = store().settings();
    settings.toggleStackHotKey = HotKeyCombo{1, HotKeyCombo::commandModifier | HotKeyCombo::shiftModifier};
    store().setSettings(settings);
    EXPECT_EQ(header().stackToggle()->toolTip(), QStringLiteral("开启/关闭连续粘贴栈 (Super+Shift+S)"));
}

TEST_F(RootView, SettingsButtonIsAGearWithoutLabel)
{
    const ButtonFace& face = header().settingsButton()->face();
    EXPECT_EQ(face.symbol, QStringLiteral("gearshape.fill"));
    EXPECT_TRUE(face.title.isEmpty());
    EXPECT_EQ(face.padding, QMarginsF(8, 7, 8, 7));
    EXPECT_EQ(header().settingsButton()->toolTip(), QStringLiteral("偏好设置 (Ctrl+,)"));
    EXPECT_EQ(header().layoutToggle()->face().padding, QMarginsF(10, 7, 10, 7));
}

TEST_F(RootView, AClickOnAControlLeavesTheKeyboardInTheSearchField)
{
    store().pauseCapture(std::nullopt);
    store().syncPauseState();
    store().setSearchQuery(QStringLiteral("x"));
    showRoot();
    ScopeFilterBar& bar = *m_root->filterBar();
    const QList<QWidget*> controls = {header().pauseBadge(),     header().layoutToggle(), header().stackToggle(),
                                      header().settingsButton(), header().clearButton(),  bar.scopePills().at(1),
                                      bar.addPinboardButton(),   bar.kindChips().at(2)};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        ASSERT_TRUE(control->isVisible());
        m_root->searchField()->setFocus();
        // Pressed and let go outside: the control takes the press but does not act.
        QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(-50, -50));
        EXPECT_TRUE(m_root->searchField()->hasFocus());
    }
}

TEST_F(RootView, TabGoesThroughTheVisibleControlsInReadingOrderAndBackToTheSearchField)
{
    copyText(QStringLiteral("one"));
    store().createPinboard(QStringLiteral("made later"), QStringLiteral("#30D158"));
    store().setSearchQuery(QStringLiteral("o"));
    showRoot();
    ASSERT_TRUE(m_root->searchField()->hasFocus());
    QList<QWidget*> reached;
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == m_root->searchField() || focus == nullptr)
            break;
        reached << focus;
    }
    EXPECT_EQ(QApplication::focusWidget(), m_root->searchField()) << "Tab comes round to the search field";
    ScopeFilterBar& bar = *m_root->filterBar();
    // The header, then the filter bar left to right, a pill made for a new pinboard in its place.
    QList<QWidget*> expected = {header().clearButton(), header().layoutToggle(), header().stackToggle(),
                                header().settingsButton()};
    for (PaintedButton* pill : bar.scopePills())
        expected << pill;
    expected << bar.addPinboardButton();
    for (PaintedButton* chip : bar.kindChips())
        expected << chip;
    ASSERT_GE(reached.size(), expected.size());
    EXPECT_EQ(reached.mid(0, expected.size()), expected);
    // Whatever follows is a visible button of the content (the inspector's), never a
    // page or list that shows no focus.
    EXPECT_GT(reached.size(), expected.size()) << "the inspector's buttons are reached too";
    for (QWidget* control : reached) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(control->isVisible());
        EXPECT_NE(qobject_cast<QAbstractButton*>(control), nullptr);
    }
}

class RootViewFocusRing : public RootView, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(RootViewFocusRing, TheControlWithTheKeyboardShowsARing)
{
    Appearance::shared().setOverride(GetParam());
    copyText(QStringLiteral("one"));
    showRoot();
    ScopeFilterBar& bar = *m_root->filterBar();
    QList<QWidget*> controls = {header().layoutToggle(), header().settingsButton(), bar.scopePills().at(0),
                                bar.scopePills().at(1),  bar.addPinboardButton(),   bar.kindChips().at(0),
                                bar.kindChips().at(1)};
    for (QAbstractButton* button : m_root->historyView()->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->focusPolicy() == Qt::TabFocus)
            controls << button;
    }
    ASSERT_GT(controls.size(), 7) << "the inspector's buttons";
    const QColor ring = VeskTheme::brandIndigo();
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        m_root->searchField()->setFocus();
        QApplication::processEvents();
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
        const QImage with = control->grab().toImage();
        // Brand indigo runs along the top edge, where the face had its own colour before,
        // and the ring (its indigo, or the light line within it on an indigo face) changes
        // the left edge.
        const auto near = [](const QColor& a, const QColor& b, int tolerance) {
            return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
                && std::abs(a.blue() - b.blue()) <= tolerance;
        };
        int top = 0;
        for (int x = with.width() / 4; x < with.width() * 3 / 4; ++x) {
            const bool indigo = near(with.pixelColor(x, 1), ring, 30);
            top += indigo && !near(with.pixelColor(x, 1), without.pixelColor(x, 1), 12) ? 1 : 0;
        }
        int left = 0;
        for (int y = with.height() / 3; y < with.height() * 2 / 3; ++y) {
            bool changed = false;
            for (int x = 0; x < 4; ++x)
                changed = changed || !near(with.pixelColor(x, y), without.pixelColor(x, y), 40);
            left += changed ? 1 : 0;
        }
        EXPECT_GT(top, with.width() / 4);
        EXPECT_GE(left, with.height() / 3 - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, RootViewFocusRing, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& info) { return info.param == ColorScheme::dark ? "dark" : "light"; });

TEST_F(RootView, EmptyHistoryWithTheDonationCardShowsTheChosenLayout)
{
    ASSERT_TRUE(store().items().isEmpty());
    ASSERT_TRUE(store().shouldShowDonationCard());
    EXPECT_EQ(m_root->historyView(), m_root->historyViewFor(PanelLayoutMode::splitInspector));
    // A blank search still shows the card; a non-blank one that finds nothing does not.
    store().setSearchQuery(QStringLiteral("  "));
    EXPECT_NE(m_root->historyView(), nullptr);
    store().setSearchQuery(QStringLiteral("nothing like this"));
    EXPECT_EQ(m_root->historyView(), nullptr);
    EXPECT_EQ(m_root->currentContent(), m_root->emptyStateView());
}

TEST_F(RootView, EmptyHistoryWithTheDonationDoneShowsTheEmptyStateInEitherLayout)
{
    completeDonation();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(m_root->currentContent(), m_root->emptyStateView());
        store().toggleLayoutMode();
    }
    copyText(QStringLiteral("first"));
    EXPECT_EQ(m_root->historyView(), m_root->historyViewFor(store().settings().layoutMode));
}

TEST_F(RootView, FollowsTheAppearanceWithoutBeingRebuilt)
{
    QWidget* toggle = header().layoutToggle();
    EXPECT_EQ(header().layoutToggle()->face().fill, VeskTheme::elevatedControlFill(ColorScheme::light));
    Appearance::shared().setOverride(ColorScheme::dark);
    EXPECT_EQ(header().layoutToggle(), toggle);
    EXPECT_EQ(header().layoutToggle()->face().fill, VeskTheme::elevatedControlFill(ColorScheme::dark));
    EXPECT_EQ(header().layoutToggle()->face().foreground, VeskTheme::primaryLabel(ColorScheme::dark));
}

TEST_F(RootView, StacksHeaderFilterBannerContentAndFooterWithHairlinesBetween)
{
    showRoot();
    const int header = m_root->headerBar()->geometry().bottom();
    const int filter = m_root->filterBar()->geometry().top();
    EXPECT_EQ(filter - header, 2) << "one hairline between header and filter bar";
    EXPECT_EQ(m_root->footerBar()->geometry().bottom(), m_root->height() - 1);
    EXPECT_EQ(m_root->headerBar()->geometry().top(), 0);
}

// Draws the root view the way a compositing manager shows it.
QImage renderTranslucent(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

class RootViewChrome : public RootView, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(RootViewChrome, NothingIsDrawnOutsideTheRoundedWindowAndTheHairlineRunsRoundEveryCorner)
{
    Appearance::shared().setOverride(GetParam());
    copyText(QStringLiteral("one"));
    store().showToast(QStringLiteral("toast"));
    m_root->setAttribute(Qt::WA_TranslucentBackground);
    showRoot();
    const QImage image = renderTranslucent(*m_root);
    const QRectF bounds(m_root->rect());
    const QPainterPath shape = continuousRoundedRect(bounds, MainPanelRootView::cornerRadius);
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!shape.intersects(QRectF(x, y, 1, 1))) {
                ++outside;
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
            }
    EXPECT_GT(outside, 40);
    // Inside, the backdrop is opaque.
    EXPECT_EQ(qAlpha(image.pixel(450, 300)), 255);
    // The hairline lies above everything: drawing without it changes every pixel
    // along the edge at each corner.
    ASSERT_TRUE(m_root->borderOverlay()->isVisible());
    m_root->borderOverlay()->hide();
    const QImage withoutHairline = renderTranslucent(*m_root);
    m_root->borderOverlay()->show();
    const QPainterPath line = continuousRoundedOutline(bounds, MainPanelRootView::cornerRadius, 0.5);
    for (const QPointF& corner : {QPointF(0, 0), QPointF(900, 0), QPointF(0, 540), QPointF(900, 540)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
        int onLine = 0;
        int changed = 0;
        for (int i = 0; i <= 4000; ++i) {
            const QPointF p = line.pointAtPercent(i / 4000.0);
            if (QLineF(p, corner).length() > MainPanelRootView::cornerRadius)
                continue;
            ++onLine;
            const QPoint pixel(int(p.x()), int(p.y()));
            if (image.pixel(pixel) != withoutHairline.pixel(pixel))
                ++changed;
        }
        EXPECT_GT(onLine, 5);
        EXPECT_EQ(changed, onLine);
    }
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, RootViewChrome, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& info) { return info.param == ColorScheme::dark ? "dark" : "light"; });

// The largest difference of any colour channel between two pictures inside `area`.
int largestDifference(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
        }
    }
    return largest;
}

TEST_F(RootView, SwitchingTheDesktopToDarkWhileShownLooksAsIfOpenedDark)
{
    Appearance::shared().setOverride(std::nullopt);
    Appearance::shared().setDesktopPreference(ColorScheme::light);
    const auto restore = qScopeGuard([] { Appearance::shared().setDesktopPreference(std::nullopt); });
    copyText(QStringLiteral("one"));
    showRoot();
    Appearance::shared().setDesktopPreference(ColorScheme::dark);
    QApplication::processEvents();
    // No caret in either picture.
    m_root->searchField()->clearFocus();
    const QImage switched = m_root->grab().toImage();

    MainPanelRootView fresh(store(), fake().clock(), fake().pasteboard());
    fresh.resize(m_root->size());
    fresh.show();
    QApplication::processEvents();
    fresh.searchField()->clearFocus();
    const QImage opened = fresh.grab().toImage();

    ASSERT_EQ(switched.size(), opened.size());
    const QRect search(header().searchField()->parentWidget()->mapTo(m_root.get(), QPoint(0, 0)),
                       header().searchField()->parentWidget()->size());
    EXPECT_LE(largestDifference(switched, opened, search), 2) << "the search field";
    EXPECT_LE(largestDifference(switched, opened, header().geometry()), 2) << "the header";
    EXPECT_LE(largestDifference(switched, opened, m_root->filterBar()->geometry()), 2) << "the filter bar";
    EXPECT_LE(largestDifference(switched, opened, m_root->footerBar()->geometry()), 2) << "the footer";
}

}  // namespace
}  // namespace tessarine
