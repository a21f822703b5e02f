#include "app/views/theme/DesktopColorSchemePortal.h"

#include "app/views/theme/Appearance.h"
#include "support/PrivateBus.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMenu>

#include <gtest/gtest.h>

#include <optional>

namespace tessarine {

void PrintTo(const std::optional<ColorScheme>& scheme, std::ostream* out)
{
    *out << (!scheme ? "none" : *scheme == ColorScheme::dark ? "dark" : "light");
}

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

/// A desktop portal's settings, as a portal of either version of the interface
/// answers them: ReadOne (version 2) returns the value, Read (every version) the
/// value wrapped in one more variant.
class StandInPortal final : public QDBusVirtualObject {
public:
    /// The stored color-scheme; none when the desktop has no such setting.
    std::optional<QVariant> colorScheme;
    /// A portal before version 2 knows only Read.
    bool knowsReadOne = true;
    int reads = 0;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != kSettings)
            return false;
        const QString member = message.member();
        if (member != QLatin1String("Read") && !(member == QLatin1String("ReadOne") && knowsReadOne)) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
            return true;
        }
        ++reads;
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() != 2 || arguments.at(0).toString() != kAppearance
            || arguments.at(1).toString() != kColorScheme || !colorScheme) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
            return true;
        }
        QVariant value = QVariant::fromValue(QDBusVariant(*colorScheme));
        if (member == QLatin1String("Read"))
            value = QVariant::fromValue(QDBusVariant(value));
        connection.send(message.createReply(value));
        return true;
    }
};

class DesktopColorSchemePortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_bus.address.isEmpty())
            SKIP_OR_FAIL_UNDER_CI("dbus-daemon is not available");
        m_serving = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("portal-serving"));
        m_asking = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("portal-asking"));
        ASSERT_TRUE(m_serving.isConnected());
        ASSERT_TRUE(m_asking.isConnected());
        ASSERT_TRUE(m_serving.registerVirtualObject(kPortalPath, &m_portal));
    }

    void TearDown() override
    {
        m_serving.unregisterObject(kPortalPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-serving"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-asking"));
    }

    bool startPortal() { return m_serving.registerService(kPortalService); }
    bool endPortal() { return m_serving.unregisterService(kPortalService); }

    /// The portal's change signal for one setting.
    void announce(const QString& settingNamespace, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kSettings, QStringLiteral("SettingChanged"));
        signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(m_serving.send(signal));
    }

    PrivateBus m_bus;
    QDBusConnection m_serving{QString()};
    QDBusConnection m_asking{QString()};
    StandInPortal m_portal;
};

TEST(DesktopColorSchemeValue, OneIsDarkTwoIsLightAndAnythingElseNone)
{
    struct Case {
        const char* name;
        QVariant value;
        std::optional<ColorScheme> scheme;
    };
    const Case cases[] = {
        {"NoPreference", QVariant::fromValue(0U), std::nullopt},
        {"PreferDark", QVariant::fromValue(1U), ColorScheme::dark},
        {"PreferLight", QVariant::fromValue(2U), ColorScheme::light},
        {"UnknownNumber", QVariant::fromValue(7U), std::nullopt},
        {"SignedDark", QVariant::fromValue(1), ColorScheme::dark},
        {"WrappedTwice", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1U)))), ColorScheme::dark},
        {"Text", QVariant::fromValue(QStringLiteral("1")), std::nullopt},
        {"Nothing", QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopColorSchemePortal::schemeForValue(c.value), c.scheme);
    }
}

TEST(DesktopColorSchemeValue, WithoutASessionBusStatesNothing)
{
    DesktopColorSchemePortal portal(QDBusConnection(QStringLiteral("not connected")));
    EXPECT_EQ(portal.preference(), std::nullopt);
}

TEST_F(DesktopColorSchemePortalTest, ReadsWhatTheDesktopPrefersFromEitherVersionOfThePortal)
{
    struct Case {
        const char* name;
        uint value;
        bool knowsReadOne;
        ColorScheme scheme;
    };
    const Case cases[] = {
        {"DarkVersion2", 1, true, ColorScheme::dark},
        {"LightVersion2", 2, true, ColorScheme::light},
        {"DarkVersion1", 1, false, ColorScheme::dark},
        {"LightVersion1", 2, false, ColorScheme::light},
    };
    ASSERT_TRUE(startPortal());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_portal.colorScheme = QVariant::fromValue(c.value);
        m_portal.knowsReadOne = c.knowsReadOne;
        DesktopColorSchemePortal portal(m_asking);
        EXPECT_TRUE(waitFor([&] { return portal.preference() == c.scheme; }));
    }
}

TEST_F(DesktopColorSchemePortalTest, NoPreferenceOrNoSuchSettingLeavesTheChoiceToThePalette)
{
    struct Case {
        const char* name;
        std::optional<QVariant> value;
    };
    const Case cases[] = {
        {"NoPreference", QVariant::fromValue(0U)},
        {"NoSuchSetting", std::nullopt},
        {"NotANumber", QVariant::fromValue(QStringLiteral("dark"))},
    };
    QDBusConnection successorBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("portal-successor"));
    ASSERT_TRUE(successorBus.isConnected());
    StandInPortal successor;
    ASSERT_TRUE(successorBus.registerVirtualObject(kPortalPath, &successor));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_portal.colorScheme = QVariant::fromValue(1U);
        ASSERT_TRUE(startPortal());
        DesktopColorSchemePortal portal(m_asking);
        ASSERT_TRUE(waitFor([&] { return portal.preference() == ColorScheme::dark; }));
        // The desktop restarts its portal: the name passes straight to the next one,
        // which states the new setting when read.
        successor.colorScheme = c.value;
        ASSERT_TRUE(successorBus.interface()
                        ->registerService(kPortalService, QDBusConnectionInterface::QueueService,
                                          QDBusConnectionInterface::DontAllowReplacement)
                        .isValid());
        ASSERT_TRUE(endPortal());
        EXPECT_TRUE(waitFor([&] { return portal.preference() == std::nullopt; }));
        EXPECT_GT(successor.reads, 0);
        ASSERT_TRUE(successorBus.unregisterService(kPortalService));
    }
    successorBus.unregisterObject(kPortalPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-successor"));
}

TEST_F(DesktopColorSchemePortalTest, APortalThatComesLaterIsReadAndOneThatEndsLeavesThePalette)
{
    m_portal.colorScheme = QVariant::fromValue(1U);
    DesktopColorSchemePortal portal(m_asking);
    std::vector<std::optional<ColorScheme>> changes;
    QObject::connect(&portal, &DesktopColorSchemePortal::preferenceChanged,
                     [&](std::optional<ColorScheme> scheme) { changes.push_back(scheme); });
    EXPECT_EQ(portal.preference(), std::nullopt);

    ASSERT_TRUE(startPortal());
    EXPECT_TRUE(waitFor([&] { return portal.preference() == ColorScheme::dark; }));
    ASSERT_TRUE(endPortal());
    EXPECT_TRUE(waitFor([&] { return portal.preference() == std::nullopt; }));
    EXPECT_EQ(changes, (std::vector<std::optional<ColorScheme>>{ColorScheme::dark, std::nullopt}));
}

TEST_F(DesktopColorSchemePortalTest, FollowsTheChangeSignalOfItsOwnSettingOnly)
{
    m_portal.colorScheme = QVariant::fromValue(2U);
    ASSERT_TRUE(startPortal());
    DesktopColorSchemePortal portal(m_asking);
    ASSERT_TRUE(waitFor([&] { return portal.preference() == ColorScheme::light; }));
    std::vector<std::optional<ColorScheme>> changes;
    QObject::connect(&portal, &DesktopColorSchemePortal::preferenceChanged,
                     [&](std::optional<ColorScheme> scheme) { changes.push_back(scheme); });

    // The signal is the only news: nothing is read again.
    const int reads = m_portal.reads;
    announce(kAppearance, kColorScheme, QVariant::fromValue(1U));
    EXPECT_TRUE(waitFor([&] { return portal.preference() == ColorScheme::dark; }));
    // Other settings of the desktop change nothing here.
    announce(kAppearance, QStringLiteral("contrast"), QVariant::fromValue(2U));
    announce(QStringLiteral("org.gnome.desktop.interface"), kColorScheme, QVariant::fromValue(2U));
    announce(kAppearance, kColorScheme, QVariant::fromValue(0U));
    EXPECT_TRUE(waitFor([&] { return portal.preference() == std::nullopt; }));
    announce(kAppearance, kColorScheme, QVariant::fromValue(2U));
    EXPECT_TRUE(waitFor([&] { return portal.preference() == ColorScheme::light; }));
    EXPECT_EQ(changes, (std::vector<std::optional<ColorScheme>>{ColorScheme::dark, std::nullopt, ColorScheme::light}));
    EXPECT_EQ(m_portal.reads, reads);
}

TEST_F(DesktopColorSchemePortalTest, TheWholeApplicationFollowsTheDesktopLiveOverALightPalette)
{
    const QPalette before = QApplication::palette();
    QPalette light = before;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    QApplication::setPalette(light);
    Appearance::shared().setOverride(std::nullopt);
    Appearance::shared().setDesktopPreference(std::nullopt);
    ASSERT_EQ(Appearance::shared().colorScheme(), ColorScheme::light);

    m_portal.colorScheme = QVariant::fromValue(1U);
    ASSERT_TRUE(startPortal());
    {
        DesktopColorSchemePortal portal(m_asking);
        Appearance::shared().followDesktopPreference(portal);
        EXPECT_TRUE(waitFor([] { return Appearance::shared().colorScheme() == ColorScheme::dark; }));
        // Menus and dialogs too, not only the painted views.
        QMenu menu;
        EXPECT_LT(menu.palette().color(QPalette::Window).lightnessF(), 0.5);

        announce(kAppearance, kColorScheme, QVariant::fromValue(2U));
        EXPECT_TRUE(waitFor([] { return Appearance::shared().colorScheme() == ColorScheme::light; }));
        announce(kAppearance, kColorScheme, QVariant::fromValue(1U));
        EXPECT_TRUE(waitFor([] { return Appearance::shared().colorScheme() == ColorScheme::dark; }));
        // The desktop stops stating a preference: the palette decides again.
        ASSERT_TRUE(endPortal());
        EXPECT_TRUE(waitFor([] { return Appearance::shared().colorScheme() == ColorScheme::light; }));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xef, 0xef, 0xef));
    }
    Appearance::shared().setDesktopPreference(std::nullopt);
    QApplication::setPalette(before);
}

}  // namespace
}  // namespace tessarine
