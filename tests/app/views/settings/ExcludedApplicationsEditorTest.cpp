#include "app/views/settings/ExcludedApplicationsEditor.h"

#include "app/views/SettingsFixture.h"
#include "app/coordinator/SettingsServices.h"
#include "app/views/settings/ApplicationPickerDialog.h"
#include "support/PrintTo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tessarine {
namespace {

class ExcludedApplications : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        fake().applications().install(QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("KeePassXC"));
        fake().applications().install(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("文本编辑器"));
        fake().applications().install(QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"));
        m_editor = std::make_unique<ExcludedApplicationsEditor>(store(), store().settingsServices());
        m_editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_editor.get()));
    }

    void TearDown() override
    {
        m_editor.reset();
        SettingsFixture::TearDown();
    }

    QStringList excluded() const { return m_store->settings().excludedBundleIDs; }
    void setExcluded(const QStringList& ids)
    {
        changeSettings([&](AppSettings& s) { s.excludedBundleIDs = ids; });
    }
    void type(const QString& text)
    {
        m_editor->inputField().setText(text);
        QTest::mouseClick(&m_editor->addButton(), Qt::LeftButton);
    }
    QString message() const { return m_editor->message().isVisible() ? m_editor->message().text() : QString(); }

    /// Opens the picker, chooses `bundleID` in it and confirms.
    void choose(const QString& bundleID)
    {
        QTest::mouseClick(&m_editor->chooseButton(), Qt::LeftButton);
        ApplicationPickerDialog* picker = m_editor->picker();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->isVisible());
        ASSERT_TRUE(picker->choose(bundleID));
        QTest::mouseClick(&picker->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_editor->picker() == nullptr; }));
    }

    std::unique_ptr<ExcludedApplicationsEditor> m_editor;
};

TEST_F(ExcludedApplications, HasItsFieldAndButtonsAndNoEmptyText)
{
    EXPECT_EQ(m_editor->inputField().placeholderText(), ExcludedApplicationsEditor::inputPlaceholder);
    EXPECT_EQ(m_editor->addButton().text(), QStringLiteral("添加"));
    EXPECT_EQ(m_editor->chooseButton().text(), QStringLiteral("选择应用…"));
    EXPECT_TRUE(m_editor->shownIDs().isEmpty());
    EXPECT_EQ(message(), QString());
}

TEST_F(ExcludedApplications, AddingTrimsTheTypedIdentifierAndEmptiesTheField)
{
    type(QStringLiteral("  com.example.notes  "));
    EXPECT_EQ(excluded(), QStringList{QStringLiteral("com.example.notes")});
    EXPECT_EQ(savedSettings()->excludedBundleIDs, QStringList{QStringLiteral("com.example.notes")});
    EXPECT_TRUE(m_editor->inputField().text().isEmpty());
    EXPECT_EQ(m_editor->shownIDs(), QStringList{QStringLiteral("com.example.notes")});
}

TEST_F(ExcludedApplications, ReturnInTheFieldAddsToo)
{
    m_editor->inputField().setFocus();
    QTest::keyClicks(&m_editor->inputField(), QStringLiteral("org.example.Mail"));
    QTest::keyClick(&m_editor->inputField(), Qt::Key_Return);
    EXPECT_EQ(excluded(), QStringList{QStringLiteral("org.example.Mail")});
}

TEST_F(ExcludedApplications, AddingADuplicateChangesNothingAndSaysWhy)
{
    type(QStringLiteral("com.example.notes"));
    type(QStringLiteral("  com.example.notes "));
    EXPECT_EQ(excluded(), QStringList{QStringLiteral("com.example.notes")});
    EXPECT_EQ(m_editor->inputField().text(), QStringLiteral("  com.example.notes ")) << "the field keeps its text";
    EXPECT_TRUE(message().contains(QStringLiteral("已在黑名单中")));
    // Case matters: another identifier.
    type(QStringLiteral("COM.example.notes"));
    EXPECT_EQ(excluded().size(), 2);
}

struct BadID {
    const char* name;
    QString text;
    QString reason;
    friend void PrintTo(const BadID& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.text); }
};

class ExcludedApplicationsBadInput : public ExcludedApplications, public ::testing::WithParamInterface<BadID> {};

TEST_P(ExcludedApplicationsBadInput, IsRefusedWithAMessageAndKeepsTheSettings)
{
    setExcluded({QStringLiteral("org.example.Kept")});
    fake().userDefaults().remove(AppSettings::settingsKey);
    type(GetParam().text);
    EXPECT_EQ(excluded(), QStringList{QStringLiteral("org.example.Kept")});
    EXPECT_FALSE(savedSettings().has_value()) << "nothing was written";
    EXPECT_EQ(m_editor->inputField().text(), GetParam().text);
    EXPECT_TRUE(message().contains(GetParam().reason)) << message().toStdString();
    // Typing again takes the message away.
    QTest::keyClick(&m_editor->inputField(), Qt::Key_X);
    EXPECT_EQ(message(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    All, ExcludedApplicationsBadInput,
    ::testing::Values(BadID{"Empty", QString(), QStringLiteral("请输入")},
                      BadID{"OnlySpaces", QStringLiteral("   \t "), QStringLiteral("请输入")},
                      BadID{"InnerSpace", QStringLiteral("org.example Notes"), QStringLiteral("空格")},
                      BadID{"Slash", QStringLiteral("/usr/share/applications/x.desktop"), QStringLiteral("斜杠")},
                      BadID{"Control", QStringLiteral("org.example\u0001"), QStringLiteral("控制字符")},
                      BadID{"TooLong", QString(300, u'a'), QStringLiteral("过长")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExcludedApplications, RemovingTakesEveryOccurrenceAndKeepsTheOrder)
{
    setExcluded({QStringLiteral("a.one"), QStringLiteral("b.two"), QStringLiteral("a.one"), QStringLiteral("c.three")});
    ASSERT_EQ(m_editor->shownIDs().size(), 4);
    QPushButton* remove = m_editor->removeButton(0);
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(excluded(), (QStringList{QStringLiteral("b.two"), QStringLiteral("c.three")}));
    EXPECT_EQ(m_editor->shownIDs(), excluded());
    EXPECT_EQ(savedSettings()->excludedBundleIDs, excluded());
}

TEST_F(ExcludedApplications, RowsShowTheIdentifierAndTheApplicationsIcon)
{
    QPixmap red(32, 32);
    red.fill(Qt::red);
    fake().appIcons().install(QStringLiteral("org.keepassxc.KeePassXC"), QIcon(red));
    setExcluded({QStringLiteral("org.keepassxc.KeePassXC")});
    QCoreApplication::processEvents();
    const QList<QLabel*> ids = m_editor->findChildren<QLabel*>(QStringLiteral("excludedID"));
    QStringList texts;
    for (QLabel* label : ids) {
        if (label->isVisible())
            texts << label->text();
    }
    EXPECT_EQ(texts, QStringList{QStringLiteral("org.keepassxc.KeePassXC")});
    const QWidget* row = ids.last()->parentWidget();
    const QLabel* icon = row->findChildren<QLabel*>().first();
    ASSERT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->size(), QSize(18, 18));
    EXPECT_EQ(icon->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(ExcludedApplications, ChoosingAnApplicationAppendsItsDesktopID)
{
    setExcluded({QStringLiteral("com.example.first")});
    m_editor->inputField().setText(QStringLiteral("typed, not sent"));
    choose(QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(excluded(), (QStringList{QStringLiteral("com.example.first"), QStringLiteral("org.gnome.TextEditor")}));
    EXPECT_EQ(m_editor->inputField().text(), QStringLiteral("typed, not sent")) << "the field is not touched";
    choose(QStringLiteral("firefox-esr"));
    EXPECT_EQ(excluded().last(), QStringLiteral("firefox-esr"));
}

TEST_F(ExcludedApplications, ChoosingAnExcludedApplicationChangesNothing)
{
    setExcluded({QStringLiteral("org.keepassxc.KeePassXC")});
    fake().userDefaults().remove(AppSettings::settingsKey);
    choose(QStringLiteral("org.keepassxc.KeePassXC"));
    EXPECT_EQ(excluded(), QStringList{QStringLiteral("org.keepassxc.KeePassXC")});
    EXPECT_FALSE(savedSettings().has_value());
    EXPECT_TRUE(message().contains(QStringLiteral("已在黑名单中")));
}

TEST_F(ExcludedApplications, CancellingThePickerAddsNothing)
{
    QTest::mouseClick(&m_editor->chooseButton(), Qt::LeftButton);
    ApplicationPickerDialog* picker = m_editor->picker();
    ASSERT_NE(picker, nullptr);
    picker->choose(QStringLiteral("firefox-esr"));
    picker->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_editor->picker() == nullptr; }));
    EXPECT_TRUE(excluded().isEmpty());
}

TEST_F(ExcludedApplications, ThePickerListsTheApplicationsByNameAndSearches)
{
    QTest::mouseClick(&m_editor->chooseButton(), Qt::LeftButton);
    ApplicationPickerDialog* picker = m_editor->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->listedIDs(),
              (QStringList{QStringLiteral("firefox-esr"), QStringLiteral("org.keepassxc.KeePassXC"),
                           QStringLiteral("org.gnome.TextEditor")}));
    EXPECT_FALSE(picker->confirmButton().isEnabled()) << "nothing chosen yet";
    QTest::keyClicks(&picker->searchField(), QStringLiteral("keep"));
    EXPECT_EQ(picker->listedIDs(), QStringList{QStringLiteral("org.keepassxc.KeePassXC")});
    picker->searchField().setText(QStringLiteral("编辑"));
    EXPECT_EQ(picker->listedIDs(), QStringList{QStringLiteral("org.gnome.TextEditor")});
    picker->searchField().setText(QStringLiteral("GNOME"));
    EXPECT_EQ(picker->listedIDs(), QStringList{QStringLiteral("org.gnome.TextEditor")}) << "by identifier too";
    EXPECT_FALSE(picker->choose(QStringLiteral("firefox-esr"))) << "filtered out";
    picker->reject();
}

TEST_F(ExcludedApplications, DoubleClickingAnApplicationChoosesIt)
{
    QTest::mouseClick(&m_editor->chooseButton(), Qt::LeftButton);
    ApplicationPickerDialog* picker = m_editor->picker();
    ASSERT_NE(picker, nullptr);
    picker->choose(QStringLiteral("firefox-esr"));
    Q_EMIT picker->list().itemActivated(picker->list().currentItem());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_editor->picker() == nullptr; }));
    EXPECT_EQ(excluded(), QStringList{QStringLiteral("firefox-esr")});
}

class NoApplications : public SettingsFixture {};

TEST_F(NoApplications, ThePickerSaysThereAreNone)
{
    ApplicationPickerDialog picker(store(), store().settingsServices());
    EXPECT_TRUE(picker.listedIDs().isEmpty());
    const QLabel* text = picker.findChild<QLabel*>(QStringLiteral("emptyText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), ApplicationPickerDialog::emptyText);
    EXPECT_FALSE(picker.confirmButton().isEnabled());
}

}  // namespace
}  // namespace tessarine
