#include "app/coordinator/SettingsServices.h"
#include "app/views/settings/SettingsView.h"

#include "app/views/SettingsFixture.h"
#include "app/brand/BrandAssetLoader.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/donation/DonationButton.h"
#include "app/views/donation/DonationSymbolLabel.h"
#include "app/views/donation/DonationViewParts.h"
#include "app/views/settings/ExcludedApplicationsEditor.h"
#include "app/views/settings/ShortcutRecorderButton.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskTheme.h"
#include "core/models/KeyCodes.h"
#include "support/PrintTo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tessarine {
namespace {

class Settings : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_view = std::make_unique<SettingsView>(store(), store().settingsServices());
    }

    void TearDown() override
    {
        m_view.reset();
        SettingsFixture::TearDown();
    }

    void showView()
    {
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Each tab builds its view as it first shows; these tests reach into every tab at once.
    void buildEveryTab()
    {
        for (int tab = 0; tab < m_view->tabs().count(); ++tab)
            m_view->tabView(SettingsView::Tab(tab));
    }

    template <typename T>
    T& child(const QString& name)
    {
        buildEveryTab();
        T* found = m_view->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << "no child named " << name.toStdString();
        if (!found)
            throw std::runtime_error("missing child");
        return *found;
    }

    QCheckBox& toggle(const QString& name) { return child<QCheckBox>(name); }
    QCheckBox& toggleIn(SettingsView::Tab tab, const QString& name)
    {
        QCheckBox* found = m_view->tabView(tab).findChild<QCheckBox*>(name);
        if (!found)
            throw std::runtime_error("missing toggle");
        return *found;
    }
    QString text(const QString& name) { return child<QLabel>(name).text(); }

    std::unique_ptr<SettingsView> m_view;
};

TEST_F(Settings, HasFiveTabsInOrderAndItsFixedSize)
{
    const QTabWidget& tabs = m_view->tabs();
    ASSERT_EQ(tabs.count(), 5);
    const QStringList labels{QStringLiteral("通用"), QStringLiteral("快捷键"), QStringLiteral("隐私与权限"),
                             QStringLiteral("存储与清理"), QStringLiteral("赞赏与关于")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs.tabText(i), labels.at(i));
        EXPECT_FALSE(tabs.tabIcon(i).isNull()) << i;
    }
    EXPECT_EQ(m_view->size(), QSize(640, 490));
}

TEST_F(Settings, EachTabBuildsItsViewTheFirstTimeItShows)
{
    const QList<SettingsView::Tab> all{SettingsView::Tab::general, SettingsView::Tab::shortcuts,
                                       SettingsView::Tab::privacy, SettingsView::Tab::storage,
                                       SettingsView::Tab::about};
    for (SettingsView::Tab tab : all)
        EXPECT_FALSE(m_view->isTabBuilt(tab)) << int(tab);
    EXPECT_TRUE(m_view->findChildren<QCheckBox*>().isEmpty()) << "a view that never shows builds no tab";

    showView();
    EXPECT_TRUE(m_view->isTabBuilt(SettingsView::Tab::general));
    EXPECT_TRUE(toggleIn(SettingsView::Tab::general, QStringLiteral("enableDirectPaste")).isVisible());
    for (SettingsView::Tab tab : all.mid(1))
        EXPECT_FALSE(m_view->isTabBuilt(tab)) << int(tab);

    // The user picks the next tab on the tab bar, where the keyboard starts.
    QTest::keyClick(m_view->tabs().tabBar(), Qt::Key_Right);
    ASSERT_EQ(m_view->tabs().currentIndex(), int(SettingsView::Tab::shortcuts));
    ASSERT_TRUE(m_view->isTabBuilt(SettingsView::Tab::shortcuts));
    EXPECT_TRUE(m_view->panelRecorder().button().isVisible());
    EXPECT_TRUE(m_view->tabs().currentWidget()->isAncestorOf(&m_view->panelRecorder()));
    for (SettingsView::Tab tab : all.mid(2))
        EXPECT_FALSE(m_view->isTabBuilt(tab)) << int(tab);
}

TEST_F(Settings, TheKeyboardReachesTheControlsOfATabBuiltOnTheWay)
{
    showView();
    m_view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    ASSERT_TRUE(m_view->tabs().tabBar()->hasFocus());
    QTest::keyClick(m_view->tabs().tabBar(), Qt::Key_Right);
    ASSERT_EQ(m_view->tabs().currentIndex(), int(SettingsView::Tab::shortcuts));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &m_view->panelRecorder().button())
        << "Tab goes from the tab bar to the first control of the new tab";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), m_view->tabs().tabBar());
}

// A setting changed elsewhere while a tab is not built yet shows in its view once it is.
struct UnbuiltTabCase {
    const char* name;
    SettingsView::Tab tab;
    std::function<void(AppSettings&)> change;
    std::function<bool(QWidget& tab)> shows;
};

class SettingsUnbuiltTab : public Settings, public ::testing::WithParamInterface<UnbuiltTabCase> {};

TEST_P(SettingsUnbuiltTab, ShowsWhatChangedBeforeItWasBuilt)
{
    showView();
    ASSERT_FALSE(m_view->isTabBuilt(GetParam().tab));
    changeSettings(GetParam().change);
    m_view->tabs().setCurrentIndex(int(GetParam().tab));
    ASSERT_TRUE(m_view->isTabBuilt(GetParam().tab));
    QWidget& view = m_view->tabView(GetParam().tab);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(GetParam().shows(view));
}

INSTANTIATE_TEST_SUITE_P(
    All, SettingsUnbuiltTab,
    ::testing::Values(
        UnbuiltTabCase{"panelHotKey", SettingsView::Tab::shortcuts,
                       [](AppSettings& s) {
                           s.togglePanelHotKey = HotKeyCombo{KeyCode::ansiK, 768};
                       },
                       [](QWidget& tab) {
                           const auto* button = tab.findChildren<ShortcutRecorderButton*>().value(0);
                           return button != nullptr
                               && button->button().text() == HotKeyCombo{KeyCode::ansiK, 768}.linuxDisplayString();
                       }},
        UnbuiltTabCase{"skipDetectedSecrets", SettingsView::Tab::privacy,
                       [](AppSettings& s) { s.skipDetectedSecrets = !s.skipDetectedSecrets; },
                       [](QWidget& tab) {
                           const auto* box = tab.findChild<QCheckBox*>(QStringLiteral("skipDetectedSecrets"));
                           return box != nullptr && box->isChecked() == !AppSettings().skipDetectedSecrets;
                       }},
        UnbuiltTabCase{"maxHistoryCount", SettingsView::Tab::storage, [](AppSettings& s) { s.maxHistoryCount = 5000; },
                       [](QWidget& tab) {
                           const auto* picker = tab.findChild<QComboBox*>(QStringLiteral("maxHistoryCount"));
                           return picker != nullptr && picker->currentData().toLongLong() == 5000;
                       }},
        UnbuiltTabCase{"hasCompletedDonation", SettingsView::Tab::about,
                       [](AppSettings& s) { s.hasCompletedDonation = !s.hasCompletedDonation; },
                       [](QWidget& tab) {
                           const auto* box = tab.findChild<QCheckBox*>(QStringLiteral("hasCompletedDonation"));
                           return box != nullptr && box->isChecked() == !AppSettings().hasCompletedDonation;
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ATabBuiltLaterTakesTheCurrentAppearanceColours)
{
    showView();
    m_view->showTab(SettingsView::Tab::storage);
    const QPushButton& clear = child<QPushButton>(QStringLiteral("clearUnpinned"));
    EXPECT_EQ(clear.palette().color(QPalette::ButtonText), VeskTheme::systemRed(Appearance::shared().colorScheme()));
}

// Every switch bound to a setting: clicking it writes the field, saves the record, and
// a change from elsewhere shows in it.
struct ToggleCase {
    const char* name;
    bool AppSettings::*field;
    friend void PrintTo(const ToggleCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class SettingsToggle : public Settings, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingsToggle, WritesItsFieldAndFollowsIt)
{
    showView();
    QCheckBox& box = toggle(QString::fromLatin1(GetParam().name));
    const bool before = store().settings().*GetParam().field;
    ASSERT_EQ(box.isChecked(), before);
    const AppSettings untouched = store().settings();

    for (int tab = 0; tab < m_view->tabs().count(); ++tab) {
        if (m_view->tabs().widget(tab)->isAncestorOf(&box))
            m_view->tabs().setCurrentIndex(tab);
    }
    ASSERT_TRUE(box.isVisible());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));

    EXPECT_EQ(store().settings().*GetParam().field, !before);
    AppSettings expected = untouched;
    expected.*GetParam().field = !before;
    EXPECT_EQ(store().settings(), expected) << "only the one field changes";
    ASSERT_TRUE(savedSettings().has_value());
    EXPECT_EQ(*savedSettings(), expected);

    changeSettings([&](AppSettings& s) { s.*GetParam().field = before; });
    EXPECT_EQ(box.isChecked(), before);
}

INSTANTIATE_TEST_SUITE_P(All, SettingsToggle,
                         ::testing::Values(ToggleCase{"enableDirectPaste", &AppSettings::enableDirectPaste},
                                           ToggleCase{"defaultPlainTextPaste", &AppSettings::defaultPlainTextPaste},
                                           ToggleCase{"playSoundEffects", &AppSettings::playSoundEffects},
                                           ToggleCase{"enableImageOCR", &AppSettings::enableImageOCR},
                                           ToggleCase{"autoCollectCredentials", &AppSettings::autoCollectCredentials},
                                           ToggleCase{"skipDetectedSecrets", &AppSettings::skipDetectedSecrets},
                                           ToggleCase{"hasCompletedDonation", &AppSettings::hasCompletedDonation}),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings this desktop cannot carry out: shown as stored, disabled, explained, never written.
class SettingsUnavailable : public Settings, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingsUnavailable, IsShownDisabledWithItsStoredValue)
{
    QCheckBox& box = toggle(QString::fromLatin1(GetParam().name));
    EXPECT_FALSE(box.isEnabled());
    EXPECT_TRUE(box.toolTip().contains(QStringLiteral("不")));
    EXPECT_FALSE(box.isChecked());
    changeSettings([&](AppSettings& s) { s.*GetParam().field = true; });
    EXPECT_TRUE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(store().settings().*GetParam().field) << "the stored value is kept";
}

INSTANTIATE_TEST_SUITE_P(All, SettingsUnavailable,
                         ::testing::Values(ToggleCase{"hideFromScreenSharing", &AppSettings::hideFromScreenSharing},
                                           ToggleCase{"ignoreRemoteUniversalClipboard",
                                                      &AppSettings::ignoreRemoteUniversalClipboard}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, NoLabelNamesTheOtherPlatform)
{
    const QStringList foreign{QStringLiteral("macOS"),     QStringLiteral("Apple"),    QStringLiteral("Carbon"),
                              QStringLiteral("Finder"),    QStringLiteral("NSWindow"), QStringLiteral("Vision"),
                              QStringLiteral("Bundle ID"), QStringLiteral("系统设置"), QStringLiteral("⌘"),
                              QStringLiteral("⇧"),         QStringLiteral("⌥"),        QStringLiteral("⌃"),
                              QStringLiteral("↩"),         QStringLiteral("⌫"),        QStringLiteral("⌘L"),
                              QStringLiteral("Packaging/")};
    QStringList texts;
    buildEveryTab();
    for (const QLabel* label : m_view->findChildren<QLabel*>())
        texts << label->text() << label->toolTip();
    for (const QAbstractButton* button : m_view->findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QLineEdit* field : m_view->findChildren<QLineEdit*>())
        texts << field->placeholderText();
    for (const QString& text : texts) {
        for (const QString& word : foreign)
            EXPECT_FALSE(text.contains(word)) << text.toStdString();
    }
}

TEST_F(Settings, TheLayoutPickerWritesTheModeAndRelaysTheHiddenPanelOut)
{
    QAbstractButton& split = child<QAbstractButton>(QStringLiteral("layout.splitInspector"));
    QAbstractButton& deck = child<QAbstractButton>(QStringLiteral("layout.bottomDeck"));
    EXPECT_EQ(split.text(), QStringLiteral("双栏速览"));
    EXPECT_EQ(deck.text(), QStringLiteral("底部卡片"));
    EXPECT_TRUE(split.isChecked());
    QTest::mouseClick(&deck, Qt::LeftButton);
    EXPECT_EQ(store().settings().layoutMode, PanelLayoutMode::bottomDeck);
    EXPECT_EQ(savedSettings()->layoutMode, PanelLayoutMode::bottomDeck);
    EXPECT_EQ(m_windowLog, QStringList{QStringLiteral("panel.relayout(bottomDeck,animated)")});
    EXPECT_TRUE(deck.isChecked());
    store().toggleLayoutMode();
    EXPECT_TRUE(split.isChecked());
}

TEST_F(Settings, TheLoginSwitchTurnsTheAutostartEntryOnAndOff)
{
    QCheckBox& login = toggle(QStringLiteral("launchAtLogin"));
    EXPECT_EQ(login.text(), QStringLiteral("登录桌面时自动在后台启动"));
    EXPECT_FALSE(login.isChecked());
    login.click();
    EXPECT_EQ(fake().loginItem().status(), LoginItemStatus::enabled);
    EXPECT_TRUE(m_view->launchAtLogin());
    EXPECT_TRUE(login.isChecked());
    login.click();
    EXPECT_EQ(fake().loginItem().status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(login.isChecked());
    EXPECT_FALSE(store().settings().toJson().contains("ogin"));
}

TEST_F(Settings, ARefusedLoginSwitchSpringsBackWithAMessage)
{
    fake().loginItem().setRefusesChanges(true);
    showView();
    QCheckBox& login = toggle(QStringLiteral("launchAtLogin"));
    login.click();
    EXPECT_FALSE(login.isChecked());
    EXPECT_FALSE(m_view->launchAtLogin());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("loginMessage")).isVisible());
}

TEST_F(Settings, ShowingTheViewReadsTheLoginItemAndTheStatisticsAgain)
{
    fake().loginItem().setStatus(LoginItemStatus::enabled);
    copyText(QStringLiteral("one"));
    store().database().clearUnpinnedHistory();  // behind the coordinator's back
    copyText(QStringLiteral("two"));
    showView();
    EXPECT_TRUE(toggle(QStringLiteral("launchAtLogin")).isChecked());
    EXPECT_EQ(text(QStringLiteral("totalItems")), QStringLiteral("1 条（含 0 条已固定）"));
}

TEST_F(Settings, StatisticsOfAnEmptyHistory)
{
    EXPECT_EQ(text(QStringLiteral("totalItems")), QStringLiteral("0 条（含 0 条已固定）"));
    EXPECT_EQ(text(QStringLiteral("externalBlobBytes")), QStringLiteral("0 KB"));
    EXPECT_NE(text(QStringLiteral("sqliteFileBytes")), QStringLiteral("0 KB")) << "a file on disk";
}

TEST_F(Settings, TheStorageTabFetchesTheFiguresWhenItIsShown)
{
    showView();
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    store().togglePin(store().items().first());
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    store().database().deleteItem(store().items().last().id);  // the coordinator does not know
    ASSERT_EQ(text(QStringLiteral("totalItems")), QStringLiteral("2 条（含 1 条已固定）"));
    m_view->showTab(SettingsView::Tab::storage);
    EXPECT_EQ(text(QStringLiteral("totalItems")), QStringLiteral("1 条（含 1 条已固定）"));
}

// In sight the figures are counted again after every capture; out of sight a capture only
// adjusts the two counts.
TEST_F(Settings, TheFiguresAreCountedAfterEveryCaptureWhileTheStorageTabShows)
{
    SettingsServices& services = store().settingsServices();
    showView();
    EXPECT_FALSE(services.isStorageStatsShown()) << "the first tab shows";
    m_view->showTab(SettingsView::Tab::storage);
    EXPECT_TRUE(services.isStorageStatsShown());
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    store().database().deleteItem(store().items().last().id);  // the coordinator does not know
    copyText(QStringLiteral("three"));
    EXPECT_EQ(text(QStringLiteral("totalItems")), QStringLiteral("2 条（含 0 条已固定）"));

    m_view->showTab(SettingsView::Tab::general);
    EXPECT_FALSE(services.isStorageStatsShown());
    m_view->showTab(SettingsView::Tab::storage);
    m_view->hide();
    EXPECT_FALSE(services.isStorageStatsShown()) << "a put-away window shows nothing";
    showView();
    EXPECT_TRUE(services.isStorageStatsShown());
    m_view.reset();
    EXPECT_FALSE(services.isStorageStatsShown()) << "a closed view shows nothing";
}

struct PickerCase {
    const char* name;
    qint64 AppSettings::*field;
    QStringList texts;
    QList<qint64> values;
    friend void PrintTo(const PickerCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class SettingsPicker : public Settings, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(SettingsPicker, OffersItsOptionsAndWritesTheChosenOne)
{
    QComboBox& picker = child<QComboBox>(QString::fromLatin1(GetParam().name));
    ASSERT_EQ(picker.count(), GetParam().texts.size());
    for (int i = 0; i < picker.count(); ++i) {
        EXPECT_EQ(picker.itemText(i), GetParam().texts.at(i));
        EXPECT_EQ(picker.itemData(i).toLongLong(), GetParam().values.at(i));
    }
    EXPECT_EQ(picker.currentData().toLongLong(), store().settings().*GetParam().field);
    for (int i = 0; i < picker.count(); ++i) {
        picker.setCurrentIndex(i);
        Q_EMIT picker.activated(i);
        EXPECT_EQ(store().settings().*GetParam().field, GetParam().values.at(i));
        EXPECT_EQ(savedSettings().value().*GetParam().field, GetParam().values.at(i));
    }
}

TEST_P(SettingsPicker, ShowsAStoredValueOutsideTheOptionsWithoutReplacingIt)
{
    changeSettings([](AppSettings& s) { s.*GetParam().field = 3000; });
    QComboBox& picker = child<QComboBox>(QString::fromLatin1(GetParam().name));
    EXPECT_EQ(picker.count(), GetParam().texts.size() + 1);
    EXPECT_TRUE(picker.currentText().startsWith(QStringLiteral("3,000 "))) << picker.currentText().toStdString();
    Q_EMIT picker.activated(picker.currentIndex());
    EXPECT_EQ(store().settings().*GetParam().field, 3000);
    picker.setCurrentIndex(0);
    Q_EMIT picker.activated(0);
    EXPECT_EQ(picker.count(), GetParam().texts.size()) << "the extra entry goes with the value";
}

INSTANTIATE_TEST_SUITE_P(All, SettingsPicker,
                         ::testing::Values(PickerCase{"maxHistoryCount",
                                                      &AppSettings::maxHistoryCount,
                                                      {QStringLiteral("500 条"), QStringLiteral("2,000 条（推荐）"),
                                                       QStringLiteral("5,000 条"), QStringLiteral("10,000 条")},
                                                      {500, 2000, 5000, 10000}},
                                           PickerCase{"retentionDays",
                                                      &AppSettings::retentionDays,
                                                      {QStringLiteral("7 天"), QStringLiteral("30 天"),
                                                       QStringLiteral("90 天（推荐）"), QStringLiteral("365 天")},
                                                      {7, 30, 90, 365}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, PruningNowDeletesWhatIsOutOfTheLimitsAndReloads)
{
    showView();
    copyText(QStringLiteral("old"));
    fake().clock().advance(10 * 24 * 3600);
    copyText(QStringLiteral("new"));
    changeSettings([](AppSettings& s) { s.retentionDays = 7; });
    ASSERT_EQ(store().items().size(), 2);
    child<QPushButton>(QStringLiteral("pruneNow")).click();
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("new")});
    EXPECT_EQ(text(QStringLiteral("totalItems")), QStringLiteral("1 条（含 0 条已固定）"));
    EXPECT_FALSE(store().toastMessage().has_value()) << "no toast";
}

struct RangeCase {
    const char* name;
    qint64 count;
    qint64 days;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class SettingsOutOfRange : public Settings, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsOutOfRange, IsExplainedAndKeptAndPrunesNothing)
{
    copyText(QStringLiteral("old"));
    fake().clock().advance(3 * 24 * 3600);
    copyText(QStringLiteral("new"));
    changeSettings([](AppSettings& s) {
        s.maxHistoryCount = GetParam().count;
        s.retentionDays = GetParam().days;
    });
    showView();
    m_view->showTab(SettingsView::Tab::storage);
    QLabel& message = child<QLabel>(QStringLiteral("retentionMessage"));
    EXPECT_TRUE(message.isVisible());
    EXPECT_TRUE(message.text().contains(QStringLiteral("超出范围"))) << message.text().toStdString();
    child<QPushButton>(QStringLiteral("pruneNow")).click();
    EXPECT_EQ(store().items().size(), 2) << "nothing pruned with a value out of range";
    EXPECT_EQ(store().settings().maxHistoryCount, GetParam().count);
    EXPECT_EQ(store().settings().retentionDays, GetParam().days);

    QComboBox& days = child<QComboBox>(QStringLiteral("retentionDays"));
    QComboBox& count = child<QComboBox>(QStringLiteral("maxHistoryCount"));
    count.setCurrentIndex(1);
    Q_EMIT count.activated(1);
    days.setCurrentIndex(0);
    Q_EMIT days.activated(0);
    EXPECT_FALSE(message.isVisible());
}

INSTANTIATE_TEST_SUITE_P(All, SettingsOutOfRange,
                         ::testing::Values(RangeCase{"ZeroDays", 2000, 0}, RangeCase{"NegativeDays", 2000, -4},
                                           RangeCase{"CenturyOfDays", 2000, 36500}, RangeCase{"ZeroCount", 0, 90},
                                           RangeCase{"HugeCount", 5000000000LL, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ClearingAsksFirstAndCancellingKeepsTheHistory)
{
    showView();
    copyText(QStringLiteral("keep me"));
    child<QPushButton>(QStringLiteral("clearUnpinned")).click();
    QMessageBox* box = m_view->clearConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("取消"));
    box->escapeButton()->click();
    EXPECT_EQ(store().items().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->clearConfirmation() == nullptr; }));
}

TEST_F(Settings, ConfirmingTheClearDeletesTheUnpinnedHistory)
{
    showView();
    copyText(QStringLiteral("goes"));
    copyText(QStringLiteral("stays"));
    store().togglePin(*std::find_if(store().items().begin(), store().items().end(),
                                    [](const auto& item) { return item.textPreview == QStringLiteral("stays"); }));
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    child<QPushButton>(QStringLiteral("clearUnpinned")).click();
    ASSERT_NE(m_view->clearConfirmation(), nullptr);
    m_view->clearConfirmation()->findChild<QPushButton*>(QStringLiteral("confirmClear"))->click();
    ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
    EXPECT_EQ(listedTexts(), QStringList{QStringLiteral("stays")});
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已清空未固定的剪贴板历史"));
    EXPECT_EQ(text(QStringLiteral("totalItems")), QStringLiteral("1 条（含 1 条已固定）"));
}

TEST_F(Settings, TheStatusRowsFollowTheCoordinator)
{
    QWidget& accessibility = child<QWidget>(QStringLiteral("accessibilityRow"));
    QWidget& pasteboard = child<QWidget>(QStringLiteral("pasteboardRow"));
    auto symbolOf = [](QWidget& row) { return row.findChildren<QLabel*>().first()->property("symbolName").toString(); };
    // A window never opened yet shows the latest state when it first opens.
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::denied);
    showView();
    EXPECT_EQ(symbolOf(pasteboard), QStringLiteral("xmark.octagon.fill"));
    store().setIsAccessibilityGranted(true);
    EXPECT_EQ(symbolOf(accessibility), QStringLiteral("checkmark.seal.fill"));
    EXPECT_TRUE(accessibility.findChildren<QPushButton*>().isEmpty());
    store().setIsAccessibilityGranted(false);
    EXPECT_EQ(symbolOf(accessibility), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_TRUE(accessibility.findChildren<QPushButton*>().isEmpty()) << "there is no pane to open here";

    EXPECT_FALSE(pasteboard.isEnabled());
    EXPECT_FALSE(pasteboard.toolTip().isEmpty());
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::askEveryTime);
    EXPECT_EQ(symbolOf(pasteboard), QStringLiteral("checkmark.shield.fill"));
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::denied);
    EXPECT_EQ(symbolOf(pasteboard), QStringLiteral("xmark.octagon.fill"));
}

// A window put away does no work for the reports every capture brings; it shows the latest
// state when it comes back.
TEST_F(Settings, APutAwayViewRefreshesItsStatusAndFiguresWhenShownAgain)
{
    QWidget& pasteboard = child<QWidget>(QStringLiteral("pasteboardRow"));
    QLabel& symbol = *pasteboard.findChildren<QLabel*>().first();
    showView();
    m_view->hide();
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::denied);
    StorageStats stats = store().storageStats();
    stats.totalItems = 4321;
    store().setStorageStats(stats);
    EXPECT_EQ(symbol.property("symbolName").toString(), QStringLiteral("checkmark.shield.fill"))
        << "not while put away";
    EXPECT_FALSE(text(QStringLiteral("totalItems")).startsWith(QStringLiteral("4321")));

    showView();
    EXPECT_EQ(symbol.property("symbolName").toString(), QStringLiteral("xmark.octagon.fill"));
    // Showing counts the statistics again, from the history itself.
    EXPECT_EQ(text(QStringLiteral("totalItems")),
              QStringLiteral("%1 条（含 %2 条已固定）")
                  .arg(store().storageStats().totalItems)
                  .arg(store().storageStats().pinnedItems));
    store().setPasteboardPermissionStatus(PasteboardPermissionStatus::granted);
    EXPECT_EQ(symbol.property("symbolName").toString(), QStringLiteral("checkmark.shield.fill"))
        << "at once while shown";
}

// The field's hint is read whole at the window's fixed size.
TEST_F(Settings, TheExcludedApplicationsHintFitsItsField)
{
    showView();
    m_view->showTab(SettingsView::Tab::privacy);
    QCoreApplication::processEvents();
    const QLineEdit& field = child<QLineEdit>(QStringLiteral("excludedInput"));
    ASSERT_FALSE(field.placeholderText().isEmpty());
    const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
    // The line edit keeps two pixels of its own on either side of its text.
    const int room = field.width() - 2 * frame - 4 - field.textMargins().left() - field.textMargins().right();
    EXPECT_LE(field.fontMetrics().horizontalAdvance(field.placeholderText()), room)
        << "field " << field.width() << " px wide";
}

TEST_F(Settings, RecordingAPanelHotKeyRegistersItInPlaceOfTheOld)
{
    showView();
    m_view->showTab(SettingsView::Tab::shortcuts);
    ShortcutRecorderButton& recorder = m_view->panelRecorder();
    QTest::mouseClick(&recorder.button(), Qt::LeftButton);
    EXPECT_TRUE(grabbedCombos().isEmpty());
    QTest::keyClick(&recorder.button(), Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
    const HotKeyCombo recorded{KeyCode::ansiK, 768};
    EXPECT_EQ(store().settings().togglePanelHotKey, recorded);
    EXPECT_EQ(grabbedCombos(), (QSet{pair(recorded), pair(HotKeyCombo::defaultToggleStack)}));
    EXPECT_TRUE(fake().hotKeys().simulatePress(recorded));
}

TEST_F(Settings, TheOtherHotKeysCombinationIsRefusedWithAMessage)
{
    showView();
    m_view->showTab(SettingsView::Tab::shortcuts);
    ShortcutRecorderButton& recorder = m_view->stackRecorder();
    recorder.startRecording();
    QTest::keyClick(&recorder.button(), Qt::Key_V, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(store().settings().toggleStackHotKey, HotKeyCombo::defaultToggleStack);
    QLabel& message = child<QLabel>(QStringLiteral("hotKeyMessage"));
    EXPECT_TRUE(message.isVisible());
    EXPECT_TRUE(message.text().contains(QStringLiteral("Super+Shift+V")));
    EXPECT_EQ(grabbedCombos().size(), 2);
}

TEST_F(Settings, AConflictShowsItsMessageUnderTheHotKeys)
{
    fake().hotKeys().takeByOtherClient(HotKeyCombo{KeyCode::ansiK, 768});
    showView();
    m_view->showTab(SettingsView::Tab::shortcuts);
    m_view->panelRecorder().startRecording();
    QTest::keyClick(&m_view->panelRecorder().button(), Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
    QLabel& message = child<QLabel>(QStringLiteral("hotKeyMessage"));
    EXPECT_TRUE(message.isVisible());
    EXPECT_TRUE(m_view->panelRecorder().warningSymbol().isVisible());
    EXPECT_EQ(store().settings().togglePanelHotKey, HotKeyCombo::defaultTogglePanel);
}

TEST_F(Settings, SwitchingTabsEndsARecording)
{
    showView();
    m_view->showTab(SettingsView::Tab::shortcuts);
    ShortcutRecorderButton& recorder = m_view->panelRecorder();
    QTest::mouseClick(&recorder.button(), Qt::LeftButton);
    ASSERT_TRUE(recorder.isRecording());
    m_view->showTab(SettingsView::Tab::privacy);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(grabbedCombos().size(), 2);
    // Keys typed afterwards reach their widget.
    QLineEdit& field = m_view->excludedApplications().inputField();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("org.example.App"));
    EXPECT_EQ(field.text(), QStringLiteral("org.example.App"));
}

TEST_F(Settings, ClosingTheWindowEndsARecording)
{
    showView();
    m_view->showTab(SettingsView::Tab::shortcuts);
    m_view->stackRecorder().startRecording();
    m_view->close();
    EXPECT_FALSE(m_view->stackRecorder().isRecording());
    EXPECT_EQ(grabbedCombos().size(), 2);
}

TEST_F(Settings, TheKeyLegendNamesTheKeysOfThisDesktop)
{
    QStringList values;
    buildEveryTab();
    for (const QLabel* label : m_view->findChildren<QLabel*>(QStringLiteral("keyLegendValue")))
        values << label->text();
    EXPECT_EQ(values,
              (QStringList{QStringLiteral("Enter"), QStringLiteral("Shift+Enter / Alt+Enter"),
                           QStringLiteral("Ctrl+Enter"), QStringLiteral("Ctrl+1 … Ctrl+9"), QStringLiteral("Ctrl+L"),
                           QStringLiteral("Ctrl+P"), QStringLiteral("Ctrl+S")}));
}

TEST_F(Settings, TheDonationSwitchWritesTheSettingOnly)
{
    copyText(QStringLiteral("item"));
    store().setSelectedItemID(AppStore::donationSentinelID);
    toggle(QStringLiteral("hasCompletedDonation")).click();
    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_EQ(store().selectedItemID(), AppStore::donationSentinelID) << "the selection stays";
    EXPECT_FALSE(store().toastMessage().has_value()) << "no toast";
    toggle(QStringLiteral("hasCompletedDonation")).click();
    EXPECT_FALSE(store().settings().hasCompletedDonation);
    EXPECT_TRUE(store().shouldShowDonationCard());
}

TEST_F(Settings, EachQRButtonReplacesItsOwnChannelsImage)
{
    QTemporaryDir pictures;
    const QString source = pictures.filePath(QStringLiteral("code.bmp"));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(source));
    QStringList asked;
    m_view->setImageChooser([&](QWidget*) {
        asked << QStringLiteral("asked");
        return std::optional<QString>(source);
    });
    const QString wechatFile =
        BrandAssetLoader::customQRImagePath(DonationPaymentChannel::wechat, store().dataFolder());
    const QString alipayFile =
        BrandAssetLoader::customQRImagePath(DonationPaymentChannel::alipay, store().dataFolder());

    QPushButton& wechat = child<QPushButton>(QStringLiteral("replaceQR.wechat"));
    QPushButton& alipay = child<QPushButton>(QStringLiteral("replaceQR.alipay"));
    EXPECT_EQ(wechat.text(), QStringLiteral("更换微信收款码图片…"));
    EXPECT_EQ(alipay.text(), QStringLiteral("更换支付宝收款码图片…"));

    wechat.click();
    EXPECT_TRUE(QFile::exists(wechatFile));
    EXPECT_FALSE(QFile::exists(alipayFile)) << "never the other way round";
    EXPECT_EQ(store().toastMessage(), DonationQRImport::savedToast(DonationPaymentChannel::wechat));
    alipay.click();
    EXPECT_TRUE(QFile::exists(alipayFile));
    EXPECT_EQ(store().toastMessage(), DonationQRImport::savedToast(DonationPaymentChannel::alipay));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(QImage(wechatFile).pixelColor(5, 5), QColor(Qt::darkGreen));
}

TEST_F(Settings, TheAboutTabHoldsTheDonationShowcaseWhichCompletesTheDonation)
{
    showView();
    m_view->showTab(SettingsView::Tab::about);
    const QList<DonationFullShowcaseView*> showcases =
        m_view->donationShowcaseSlot().findChildren<DonationFullShowcaseView*>();
    ASSERT_EQ(showcases.size(), 1);
    DonationFullShowcaseView& showcase = *showcases.first();
    EXPECT_TRUE(showcase.isVisible());
    EXPECT_GE(showcase.height(), showcase.heightForWidth(showcase.width()) - 1) << "not squeezed";
    QCheckBox& donated = toggle(QStringLiteral("hasCompletedDonation"));
    ASSERT_NE(showcase.completeButton(), nullptr);
    QTest::mouseClick(showcase.completeButton(), Qt::LeftButton);
    EXPECT_TRUE(store().settings().hasCompletedDonation);
    EXPECT_TRUE(donated.isChecked()) << "the switch below follows the setting";
    EXPECT_TRUE(m_view->isVisible()) << "nothing to dismiss in the settings";
}

TEST_F(Settings, TheAboutTabShowsTheNameAndVersion)
{
    QStringList texts;
    buildEveryTab();
    for (const QLabel* label : m_view->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Tessarine")));
    EXPECT_TRUE(texts.contains(QStringLiteral("版本 1.0.0 · 极速原生剪贴板、代码净化与离线 OCR 管理工具")));
    const QLabel& logo = child<QLabel>(QStringLiteral("appLogo"));
    EXPECT_EQ(logo.size(), QSize(54, 54));
    EXPECT_EQ(logo.isHidden(), !BrandAssetLoader::appLogoImage().has_value());
}

}  // namespace
}  // namespace tessarine
