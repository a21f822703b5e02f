#include "core/models/AppSettings.h"

#include "support/LogCapture.h"

#include "platform/fake/InMemoryUserDefaults.h"
#include "support/PrintTo.h"
#include "support/SettingsPrintTo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

const QString kSettingsKey = AppSettings::settingsKey;
const QString kScreenFlag = AppSettings::screenCaptureMigrationFlagKey;
const QString kCredentialsFlag = AppSettings::credentialsMigrationFlagKey;

const QStringList kLegacyExcluded{
    u"com.apple.keychainaccess"_s, u"com.apple.Passwords"_s,
    u"com.1password.1password"_s,  u"com.agilebits.onepassword7"_s,
    u"com.bitwarden.desktop"_s,    u"org.keepassxc.keepassxc"_s,
    u"in.sinew.Enpass-Desktop"_s,  u"com.dashlane.dashlanephonefinal"_s,
};

AppSettings nonDefaultSettings()
{
    AppSettings s;
    s.layoutMode = PanelLayoutMode::bottomDeck;
    s.togglePanelHotKey = HotKeyCombo{0, 4096};
    s.toggleStackHotKey = HotKeyCombo{4294967295u, 6912};
    s.enableDirectPaste = false;
    s.defaultPlainTextPaste = true;
    s.hideFromScreenSharing = true;
    s.enableImageOCR = false;
    s.ignoreRemoteUniversalClipboard = true;
    s.skipDetectedSecrets = true;
    s.playSoundEffects = true;
    s.maxHistoryCount = -5;
    s.retentionDays = std::numeric_limits<qint64>::max();
    s.excludedBundleIDs = {u"org.example.one"_s, u"组织.例子"_s};
    s.hasCompletedDonation = true;
    s.autoCollectCredentials = false;
    return s;
}

TEST(AppSettings, DefaultRecordHasTheDocumentedValues)
{
    const AppSettings s;
    EXPECT_EQ(s.layoutMode, PanelLayoutMode::splitInspector);
    EXPECT_EQ(s.togglePanelHotKey, (HotKeyCombo{9, 768}));
    EXPECT_EQ(s.toggleStackHotKey, (HotKeyCombo{8, 4352}));
    EXPECT_TRUE(s.enableDirectPaste);
    EXPECT_FALSE(s.defaultPlainTextPaste);
    EXPECT_FALSE(s.hideFromScreenSharing);
    EXPECT_TRUE(s.enableImageOCR);
    EXPECT_FALSE(s.ignoreRemoteUniversalClipboard);
    EXPECT_FALSE(s.skipDetectedSecrets);
    EXPECT_FALSE(s.playSoundEffects);
    EXPECT_EQ(s.maxHistoryCount, 2000);
    EXPECT_EQ(s.retentionDays, 90);
    EXPECT_TRUE(s.excludedBundleIDs.isEmpty());
    EXPECT_FALSE(s.hasCompletedDonation);
    EXPECT_TRUE(s.autoCollectCredentials);
}

TEST(AppSettings, EqualityComparesEveryField)
{
    const AppSettings base;
    std::vector<std::function<void(AppSettings&)>> changes{
        [](AppSettings& s) { s.layoutMode = PanelLayoutMode::bottomDeck; },
        [](AppSettings& s) { s.togglePanelHotKey.keyCode = 1; },
        [](AppSettings& s) { s.toggleStackHotKey.carbonModifiers = 0; },
        [](AppSettings& s) { s.enableDirectPaste = false; },
        [](AppSettings& s) { s.defaultPlainTextPaste = true; },
        [](AppSettings& s) { s.hideFromScreenSharing = true; },
        [](AppSettings& s) { s.enableImageOCR = false; },
        [](AppSettings& s) { s.ignoreRemoteUniversalClipboard = true; },
        [](AppSettings& s) { s.skipDetectedSecrets = true; },
        [](AppSettings& s) { s.playSoundEffects = true; },
        [](AppSettings& s) { s.maxHistoryCount = 1; },
        [](AppSettings& s) { s.retentionDays = 1; },
        [](AppSettings& s) { s.excludedBundleIDs = {u"a"_s}; },
        [](AppSettings& s) { s.hasCompletedDonation = true; },
        [](AppSettings& s) { s.autoCollectCredentials = false; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        AppSettings changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base);
    }
}

TEST(AppSettings, JsonHasExactlyOneMemberPerField)
{
    const QJsonObject json = QJsonDocument::fromJson(nonDefaultSettings().toJson()).object();
    EXPECT_EQ(json.size(), 15);
    EXPECT_EQ(json.value(u"layoutMode"_s), u"bottomDeck"_s);
    EXPECT_EQ(json.value(u"togglePanelHotKey"_s).toObject(),
              (QJsonObject{{u"keyCode"_s, 0}, {u"carbonModifiers"_s, 4096}}));
    EXPECT_EQ(json.value(u"toggleStackHotKey"_s).toObject().value(u"keyCode"_s).toInteger(), 4294967295LL);
    EXPECT_EQ(json.value(u"enableDirectPaste"_s), false);
    EXPECT_EQ(json.value(u"defaultPlainTextPaste"_s), true);
    EXPECT_EQ(json.value(u"hideFromScreenSharing"_s), true);
    EXPECT_EQ(json.value(u"enableImageOCR"_s), false);
    EXPECT_EQ(json.value(u"ignoreRemoteUniversalClipboard"_s), true);
    EXPECT_EQ(json.value(u"skipDetectedSecrets"_s), true);
    EXPECT_EQ(json.value(u"playSoundEffects"_s), true);
    EXPECT_EQ(json.value(u"maxHistoryCount"_s).toInteger(), -5);
    EXPECT_EQ(json.value(u"retentionDays"_s).toInteger(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(json.value(u"excludedBundleIDs"_s).toArray(),
              QJsonArray::fromStringList({u"org.example.one"_s, u"组织.例子"_s}));
    EXPECT_EQ(json.value(u"hasCompletedDonation"_s), true);
    EXPECT_EQ(json.value(u"autoCollectCredentials"_s), false);
}

TEST(AppSettings, JsonIsCompact)
{
    const QByteArray json = AppSettings().toJson();
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_FALSE(json.contains(": "));
}

TEST(AppSettings, JsonRoundTripsEveryField)
{
    const AppSettings s = nonDefaultSettings();
    EXPECT_EQ(AppSettings::fromJson(s.toJson()), s);
    EXPECT_EQ(AppSettings::fromJson(AppSettings().toJson()), AppSettings());
}

struct DecodeCase {
    const char* name;
    QByteArray json;
    std::function<void(AppSettings&)> expectedChange;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const DecodeCase kDecoded[] = {
    {"EmptyObjectGivesDefaults", "{}", [](AppSettings&) {}},
    {"OnlyLayoutMode", R"({"layoutMode":"bottomDeck"})",
     [](AppSettings& s) { s.layoutMode = PanelLayoutMode::bottomDeck; }},
    {"NullMembersTakeDefaults",
     R"({"layoutMode":null,"togglePanelHotKey":null,"enableDirectPaste":null,"maxHistoryCount":null,"excludedBundleIDs":null})",
     [](AppSettings&) {}},
    {"UnknownMembersIgnored", R"({"somethingElse":[1,2,{}],"playSoundEffects":true})",
     [](AppSettings& s) { s.playSoundEffects = true; }},
    {"NoClampingOfLimits", R"({"maxHistoryCount":-1,"retentionDays":0})",
     [](AppSettings& s) {
         s.maxHistoryCount = -1;
         s.retentionDays = 0;
     }},
    {"LargestInteger", R"({"maxHistoryCount":9223372036854775807})",
     [](AppSettings& s) { s.maxHistoryCount = std::numeric_limits<qint64>::max(); }},
    {"WholeNumberWrittenWithExponent", R"({"retentionDays":3e1})", [](AppSettings& s) { s.retentionDays = 30; }},
    {"ExcludedList", R"({"excludedBundleIDs":["a","b","a"]})",
     [](AppSettings& s) {
         s.excludedBundleIDs = {u"a"_s, u"b"_s, u"a"_s};
     }},
    {"HotKeyObject", R"({"toggleStackHotKey":{"keyCode":1,"carbonModifiers":2}})",
     [](AppSettings& s) {
         s.toggleStackHotKey = HotKeyCombo{1, 2};
     }},
};

class AppSettingsDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AppSettingsDecodes, TakesPresentMembersAndDefaultsForTheRest)
{
    AppSettings expected;
    GetParam().expectedChange(expected);
    EXPECT_EQ(AppSettings::fromJson(GetParam().json), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsDecodes, ::testing::ValuesIn(kDecoded),
                         [](const auto& info) { return std::string(info.param.name); });

QByteArray tenMebibyteJson()
{
    // A well-formed object padded to 10 MiB: settings are never that large.
    QByteArray json = R"({"layoutMode":"bottomDeck","padding":")";
    json.append(QByteArray(10 * 1024 * 1024, 'x'));
    json.append(R"("})");
    return json;
}

// Stored data that is no settings record at all.
struct BadDocumentCase {
    const char* name;
    QByteArray stored;
    friend void PrintTo(const BadDocumentCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const BadDocumentCase kBadDocuments[] = {
    {"InvalidJson", R"({"layoutMode":)"},
    {"TrailingGarbage", R"({} x)"},
    {"JsonArray", R"([{"layoutMode":"bottomDeck"}])"},
    {"JsonString", R"("settings")"},
    {"JsonNull", "null"},
    {"EmptyData", ""},
    {"InvalidUtf8", "{\"excludedBundleIDs\":[\"\xff\xfe\xc0\x80\"]}"},
    {"TenMebibytes", tenMebibyteJson()},
};

class AppSettingsRejectsDocument : public ::testing::TestWithParam<BadDocumentCase> {};

TEST_P(AppSettingsRejectsDocument, DecodingFails)
{
    EXPECT_FALSE(AppSettings::decode(GetParam().stored).has_value());
    EXPECT_FALSE(AppSettings::fromJson(GetParam().stored).has_value());
}

TEST_P(AppSettingsRejectsDocument, LoadFallsBackToDefaultsAndKeepsTheStoredValue)
{
    InMemoryUserDefaults defaults;
    defaults.setData(kSettingsKey, GetParam().stored);
    const int writesBefore = defaults.writeCount(kSettingsKey);

    EXPECT_EQ(AppSettings::load(defaults), AppSettings());
    EXPECT_EQ(defaults.data(kSettingsKey), GetParam().stored);
    EXPECT_EQ(defaults.writeCount(kSettingsKey), writesBefore);
    EXPECT_TRUE(defaults.boolValue(kScreenFlag));
    EXPECT_TRUE(defaults.boolValue(kCredentialsFlag));
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsRejectsDocument, ::testing::ValuesIn(kBadDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

// One member the field cannot take; the member's name and the field it leaves at its default.
struct BadMemberCase {
    const char* name;
    const char* member;
    QJsonValue value;
    friend void PrintTo(const BadMemberCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const BadMemberCase kBadMembers[] = {
    {"MaxHistoryCountAsString", "maxHistoryCount", u"2000"_s},
    {"MaxHistoryCountFractional", "maxHistoryCount", 20.5},
    {"MaxHistoryCountBeyond64Bits", "maxHistoryCount", 9223372036854775808.0},
    {"RetentionDaysAsBoolean", "retentionDays", true},
    {"BooleanAsNumber", "enableDirectPaste", 1},
    {"BooleanAsString", "playSoundEffects", u"true"_s},
    {"UnknownLayoutMode", "layoutMode", u"grid"_s},
    {"LayoutModeInOtherCase", "layoutMode", u"BottomDeck"_s},
    {"LayoutModeAsNumber", "layoutMode", 1},
    {"HotKeyWithoutModifiers", "togglePanelHotKey", QJsonObject{{u"keyCode"_s, 9}}},
    {"HotKeyAsArray", "togglePanelHotKey", QJsonArray{9, 768}},
    {"HotKeyKeyCodeAbove32Bits", "togglePanelHotKey",
     QJsonObject{{u"keyCode"_s, 4294967296.0}, {u"carbonModifiers"_s, 0}}},
    {"HotKeyModifiersNegative", "toggleStackHotKey", QJsonObject{{u"keyCode"_s, 8}, {u"carbonModifiers"_s, -4352}}},
    {"HotKeyNumberHuge", "toggleStackHotKey", QJsonObject{{u"keyCode"_s, 1e300}, {u"carbonModifiers"_s, 0}}},
    {"ExcludedListAsString", "excludedBundleIDs", u"a"_s},
    {"DonationFlagAsObject", "hasCompletedDonation", QJsonObject{}},
    {"CredentialsFlagAsArray", "autoCollectCredentials", QJsonArray{true}},
};

class AppSettingsBadMember : public ::testing::TestWithParam<BadMemberCase> {
protected:
    // Every member at a readable value other than its default, then the bad one over its own.
    static QByteArray storedRecord()
    {
        QJsonObject object = QJsonDocument::fromJson(nonDefaultSettings().toJson()).object();
        object.insert(QLatin1StringView(GetParam().member), GetParam().value);
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // The readable record with only the bad member's field back at its default.
    static AppSettings expectedRecord()
    {
        const QJsonObject defaults = QJsonDocument::fromJson(AppSettings().toJson()).object();
        QJsonObject object = QJsonDocument::fromJson(nonDefaultSettings().toJson()).object();
        const QString member = QLatin1StringView(GetParam().member);
        object.insert(member, defaults.value(member));
        return *AppSettings::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
};

TEST_P(AppSettingsBadMember, DecodingKeepsEveryOtherMemberAndNamesTheBadOne)
{
    const std::optional<AppSettings::Decoded> decoded = AppSettings::decode(storedRecord());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->settings, expectedRecord());
    EXPECT_EQ(decoded->invalidMembers, QStringList{QLatin1StringView(GetParam().member)});
    EXPECT_FALSE(AppSettings::fromJson(storedRecord()).has_value());
}

TEST_P(AppSettingsBadMember, LoadKeepsEveryOtherSettingAndLeavesTheStoredValueAlone)
{
    InMemoryUserDefaults defaults;
    defaults.setBool(kScreenFlag, true);
    defaults.setBool(kCredentialsFlag, true);
    defaults.setData(kSettingsKey, storedRecord());
    const int writesBefore = defaults.writeCount(kSettingsKey);

    EXPECT_EQ(AppSettings::load(defaults), expectedRecord());
    EXPECT_EQ(defaults.data(kSettingsKey), storedRecord());
    EXPECT_EQ(defaults.writeCount(kSettingsKey), writesBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsBadMember, ::testing::ValuesIn(kBadMembers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppSettings, ExcludedListKeepsItsTextsAroundUnreadableElements)
{
    const auto decoded = AppSettings::decode(R"({"excludedBundleIDs":["a",1,null,"b",{}],"playSoundEffects":true})");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->settings.excludedBundleIDs, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_TRUE(decoded->settings.playSoundEffects);
    EXPECT_EQ(decoded->invalidMembers, QStringList{u"excludedBundleIDs"_s});
}

TEST(AppSettings, EveryUnreadableMemberIsNamedInFieldOrder)
{
    const auto decoded = AppSettings::decode(
        R"({"retentionDays":"90","layoutMode":"grid","enableImageOCR":false,"autoCollectCredentials":0})");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->invalidMembers, (QStringList{u"layoutMode"_s, u"retentionDays"_s, u"autoCollectCredentials"_s}));
    EXPECT_FALSE(decoded->settings.enableImageOCR);
}

class AppSettingsLoad : public ::testing::Test {
protected:
    void storeJson(const QJsonObject& object)
    {
        m_defaults.setData(kSettingsKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    void setBothFlags()
    {
        m_defaults.setBool(kScreenFlag, true);
        m_defaults.setBool(kCredentialsFlag, true);
    }
    static QJsonObject legacyRecord(const QStringList& excluded)
    {
        return QJsonObject{{u"hideFromScreenSharing"_s, true},
                           {u"autoCollectCredentials"_s, false},
                           {u"excludedBundleIDs"_s, QJsonArray::fromStringList(excluded)}};
    }

    InMemoryUserDefaults m_defaults;
};

TEST_F(AppSettingsLoad, WithNothingStoredWritesOnlyTheTwoFlags)
{
    EXPECT_EQ(AppSettings::load(m_defaults), AppSettings());
    EXPECT_FALSE(m_defaults.contains(kSettingsKey));
    EXPECT_TRUE(m_defaults.boolValue(kScreenFlag));
    EXPECT_TRUE(m_defaults.boolValue(kCredentialsFlag));
    EXPECT_EQ(m_defaults.writeCount(), 2);
}

TEST_F(AppSettingsLoad, TreatsAValueThatIsNotDataAsNothingStored)
{
    m_defaults.setString(kSettingsKey, uR"({"layoutMode":"bottomDeck"})"_s);
    EXPECT_EQ(AppSettings::load(m_defaults), AppSettings());
    EXPECT_EQ(m_defaults.writeCount(kSettingsKey), 1);
    EXPECT_TRUE(m_defaults.boolValue(kCredentialsFlag));
}

TEST_F(AppSettingsLoad, EmptyObjectWithoutFlagsIsSavedBackWhole)
{
    m_defaults.setData(kSettingsKey, "{}");
    EXPECT_EQ(AppSettings::load(m_defaults), AppSettings());
    const auto saved = m_defaults.data(kSettingsKey);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(*saved).object().size(), 15);
    EXPECT_EQ(AppSettings::fromJson(*saved), AppSettings());
}

TEST_F(AppSettingsLoad, EmptyObjectWithBothFlagsWritesNothing)
{
    m_defaults.setData(kSettingsKey, "{}");
    setBothFlags();
    const int writes = m_defaults.writeCount();
    EXPECT_EQ(AppSettings::load(m_defaults), AppSettings());
    EXPECT_EQ(m_defaults.writeCount(), writes);
    EXPECT_EQ(m_defaults.data(kSettingsKey), QByteArray("{}"));
}

TEST_F(AppSettingsLoad, MigratesALegacyRecordOnce)
{
    QStringList shuffled = kLegacyExcluded;
    std::reverse(shuffled.begin(), shuffled.end());
    shuffled.append(shuffled.first());  // repetitions do not matter
    storeJson(legacyRecord(shuffled));

    const AppSettings first = AppSettings::load(m_defaults);
    EXPECT_FALSE(first.hideFromScreenSharing);
    EXPECT_TRUE(first.excludedBundleIDs.isEmpty());
    EXPECT_TRUE(first.autoCollectCredentials);
    EXPECT_EQ(first, AppSettings());
    EXPECT_EQ(m_defaults.writeCount(kSettingsKey), 2);  // stored once by the test, once by load
    EXPECT_EQ(AppSettings::fromJson(*m_defaults.data(kSettingsKey)), first);
    EXPECT_TRUE(m_defaults.boolValue(kScreenFlag));
    EXPECT_TRUE(m_defaults.boolValue(kCredentialsFlag));

    const int writes = m_defaults.writeCount();
    EXPECT_EQ(AppSettings::load(m_defaults), first);
    EXPECT_EQ(m_defaults.writeCount(), writes);
}

TEST_F(AppSettingsLoad, KeepsAnExclusionListThatIsMoreThanTheLegacyOne)
{
    QStringList nine = kLegacyExcluded;
    nine.append(u"org.example.editor"_s);
    storeJson(legacyRecord(nine));

    const AppSettings loaded = AppSettings::load(m_defaults);
    EXPECT_EQ(loaded.excludedBundleIDs, nine);
    EXPECT_TRUE(loaded.autoCollectCredentials);
    EXPECT_FALSE(loaded.hideFromScreenSharing);
}

TEST_F(AppSettingsLoad, KeepsAnExclusionListThatIsLessThanTheLegacyOne)
{
    const QStringList seven = kLegacyExcluded.mid(1);
    storeJson(legacyRecord(seven));
    EXPECT_EQ(AppSettings::load(m_defaults).excludedBundleIDs, seven);
}

TEST_F(AppSettingsLoad, RunsOnlyTheScreenSharingMigrationWhenItsFlagIsMissing)
{
    storeJson(legacyRecord(kLegacyExcluded));
    m_defaults.setBool(kCredentialsFlag, true);

    const AppSettings loaded = AppSettings::load(m_defaults);
    EXPECT_FALSE(loaded.hideFromScreenSharing);
    EXPECT_FALSE(loaded.autoCollectCredentials);
    EXPECT_EQ(loaded.excludedBundleIDs, kLegacyExcluded);
    EXPECT_EQ(AppSettings::fromJson(*m_defaults.data(kSettingsKey)), loaded);
}

TEST_F(AppSettingsLoad, RunsOnlyTheCredentialsMigrationWhenItsFlagIsMissing)
{
    storeJson(legacyRecord(kLegacyExcluded));
    m_defaults.setBool(kScreenFlag, true);

    const AppSettings loaded = AppSettings::load(m_defaults);
    EXPECT_TRUE(loaded.hideFromScreenSharing);
    EXPECT_TRUE(loaded.autoCollectCredentials);
    EXPECT_TRUE(loaded.excludedBundleIDs.isEmpty());
    EXPECT_EQ(AppSettings::fromJson(*m_defaults.data(kSettingsKey)), loaded);
}

TEST_F(AppSettingsLoad, LeavesAMigratedRecordAsStored)
{
    storeJson(legacyRecord(kLegacyExcluded));
    setBothFlags();
    const int writes = m_defaults.writeCount();

    const AppSettings loaded = AppSettings::load(m_defaults);
    EXPECT_TRUE(loaded.hideFromScreenSharing);
    EXPECT_FALSE(loaded.autoCollectCredentials);
    EXPECT_EQ(loaded.excludedBundleIDs, kLegacyExcluded);
    EXPECT_EQ(m_defaults.writeCount(), writes);
}

TEST_F(AppSettingsLoad, MigratesARecordWithAnUnreadableMemberInMemoryOnly)
{
    QJsonObject record = legacyRecord(kLegacyExcluded);
    record.insert(u"maxHistoryCount"_s, u"lots"_s);
    record.insert(u"retentionDays"_s, 30);
    storeJson(record);
    const QByteArray stored = *m_defaults.data(kSettingsKey);

    const AppSettings loaded = AppSettings::load(m_defaults);
    EXPECT_FALSE(loaded.hideFromScreenSharing);
    EXPECT_TRUE(loaded.autoCollectCredentials);
    EXPECT_TRUE(loaded.excludedBundleIDs.isEmpty());
    EXPECT_EQ(loaded.maxHistoryCount, AppSettings().maxHistoryCount);
    EXPECT_EQ(loaded.retentionDays, 30);
    // The flags are set, so the user's next change saves the migrated record for good.
    EXPECT_EQ(m_defaults.data(kSettingsKey), stored);
    EXPECT_TRUE(m_defaults.boolValue(kScreenFlag));
    EXPECT_TRUE(m_defaults.boolValue(kCredentialsFlag));
}

TEST_F(AppSettingsLoad, NamesTheUnreadableMembersInItsLogWithoutTheirValues)
{
    setBothFlags();
    m_defaults.setData(kSettingsKey, R"({"excludedBundleIDs":["org.secret.vault",7],"layoutMode":"grid-of-cards"})");
    const LogCapture log;

    AppSettings::load(m_defaults);

    const QString category = u"tessarine.settings"_s;
    EXPECT_TRUE(log.contains(category, {u"layoutMode"_s, u"excludedBundleIDs"_s}));
    for (const LogCapture::Entry& entry : log.entries()) {
        EXPECT_FALSE(entry.message.contains(u"org.secret.vault"_s));
        EXPECT_FALSE(entry.message.contains(u"grid-of-cards"_s));
    }
}

TEST_F(AppSettingsLoad, LogsNothingForAReadableRecord)
{
    setBothFlags();
    AppSettings::save(nonDefaultSettings(), m_defaults);
    const LogCapture log;

    EXPECT_EQ(AppSettings::load(m_defaults), nonDefaultSettings());
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(AppSettingsLoad, ReadsBackWhatWasSaved)
{
    setBothFlags();
    const AppSettings s = nonDefaultSettings();
    AppSettings::save(s, m_defaults);
    EXPECT_EQ(AppSettings::load(m_defaults), s);
}

TEST_F(AppSettingsLoad, SaveReplacesTheStoredDataEvenWhenUnchanged)
{
    AppSettings::save(AppSettings(), m_defaults);
    AppSettings::save(AppSettings(), m_defaults);
    EXPECT_EQ(m_defaults.writeCount(kSettingsKey), 2);
    EXPECT_EQ(m_defaults.data(kSettingsKey), AppSettings().toJson());
}

TEST(PanelLayoutMode, RawValuesAndNamesInDeclarationOrder)
{
    ASSERT_EQ(allPanelLayoutModes.size(), 2u);
    EXPECT_EQ(allPanelLayoutModes[0], PanelLayoutMode::splitInspector);
    EXPECT_EQ(allPanelLayoutModes[1], PanelLayoutMode::bottomDeck);
    EXPECT_EQ(rawValue(PanelLayoutMode::splitInspector), u"splitInspector"_s);
    EXPECT_EQ(rawValue(PanelLayoutMode::bottomDeck), u"bottomDeck"_s);
    EXPECT_EQ(displayName(PanelLayoutMode::splitInspector), u"双栏速览"_s);
    EXPECT_EQ(displayName(PanelLayoutMode::bottomDeck), u"底部卡片"_s);
    for (PanelLayoutMode mode : allPanelLayoutModes)
        EXPECT_EQ(panelLayoutModeFromRawValue(rawValue(mode)), mode);
    EXPECT_EQ(panelLayoutModeFromRawValue(u"grid"_s), std::nullopt);
    EXPECT_EQ(panelLayoutModeFromRawValue(u"SplitInspector"_s), std::nullopt);
}

TEST(PasteStackDirection, RawValuesInDeclarationOrder)
{
    ASSERT_EQ(allPasteStackDirections.size(), 2u);
    EXPECT_EQ(allPasteStackDirections[0], PasteStackDirection::fifo);
    EXPECT_EQ(allPasteStackDirections[1], PasteStackDirection::lifo);
    EXPECT_EQ(rawValue(PasteStackDirection::fifo), u"fifo"_s);
    EXPECT_EQ(rawValue(PasteStackDirection::lifo), u"lifo"_s);
    EXPECT_EQ(pasteStackDirectionFromRawValue(u"lifo"_s), PasteStackDirection::lifo);
    EXPECT_EQ(pasteStackDirectionFromRawValue(u"fifo"_s), PasteStackDirection::fifo);
    EXPECT_EQ(pasteStackDirectionFromRawValue(u"stack"_s), std::nullopt);
}

}  // namespace
}  // namespace tessarine
