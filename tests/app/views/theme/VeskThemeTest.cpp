#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"
#include "support/PrintTo.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <string>

namespace tessarine {
namespace {

QColor rgb(qreal red, qreal green, qreal blue, qreal opacity = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

// Colours compare by their 8-bit components, as they are drawn.
::testing::AssertionResult sameColour(const QColor& actual, const QColor& expected)
{
    if (actual.rgba() == expected.rgba())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

TEST(VeskTheme, BrandColoursAreTheSameInBothAppearances)
{
    EXPECT_TRUE(sameColour(VeskTheme::brandIndigo(), rgb(0.33, 0.42, 0.98)));
    EXPECT_TRUE(sameColour(VeskTheme::brandCyan(), rgb(0.08, 0.68, 0.92)));
    EXPECT_TRUE(sameColour(VeskTheme::brandRose(), rgb(0.96, 0.26, 0.48)));
}

TEST(VeskTheme, BrandGradientRunsFromIndigoTopLeftToCyanBottomRight)
{
    const QRectF rect(10, 20, 100, 40);
    const QLinearGradient gradient = VeskTheme::brandGradient(rect);
    EXPECT_EQ(gradient.start(), rect.topLeft());
    EXPECT_EQ(gradient.finalStop(), rect.bottomRight());
    ASSERT_EQ(gradient.stops().size(), 2);
    EXPECT_TRUE(sameColour(gradient.stops()[0].second, VeskTheme::brandIndigo()));
    EXPECT_TRUE(sameColour(gradient.stops()[1].second, VeskTheme::brandCyan()));
}

struct SurfaceCase {
    const char* name;
    std::function<QColor(ColorScheme)> colour;
    QColor dark;
    QColor light;
    friend void PrintTo(const SurfaceCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class SurfaceColour : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(SurfaceColour, HasItsValueInEachAppearance)
{
    EXPECT_TRUE(sameColour(GetParam().colour(ColorScheme::dark), GetParam().dark));
    EXPECT_TRUE(sameColour(GetParam().colour(ColorScheme::light), GetParam().light));
}

INSTANTIATE_TEST_SUITE_P(
    All, SurfaceColour,
    ::testing::Values(
        SurfaceCase{"cardFill", VeskTheme::cardFill, rgb(0.13, 0.15, 0.20, 0.86), rgb(1, 1, 1, 0.92)},
        SurfaceCase{"hairline", VeskTheme::hairlineColor, rgb(1, 1, 1, 0.09), rgb(0, 0, 0, 0.075)},
        SurfaceCase{"subtleFill", VeskTheme::subtleFill, rgb(1, 1, 1, 0.05), rgb(0, 0, 0, 0.042)},
        SurfaceCase{"elevatedControl", VeskTheme::elevatedControlFill, rgb(1, 1, 1, 0.075), rgb(1, 1, 1, 0.84)},
        SurfaceCase{"sidebar", VeskTheme::sidebarFill, rgb(0, 0, 0, 0.18), rgb(0.94, 0.96, 0.99, 0.65)},
        SurfaceCase{"inspectorCanvas", VeskTheme::detailCanvasFill, rgb(0.07, 0.08, 0.12, 0.55), rgb(1, 1, 1, 0.52)}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
    ClipboardItemKind kind;
    const char* symbol;
    QColor accentDark;
    QColor accentLight;
    QColor headerFirst;
    QColor headerSecond;
    friend void PrintTo(const KindCase& c, std::ostream* os) { tessarine::testing::printCase(os, rawValue(c.kind)); }
};

class KindStyle : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindStyle, HasItsSymbolAccentAndHeaderGradient)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(VeskTheme::symbolName(c.kind), QString::fromLatin1(c.symbol));
    EXPECT_TRUE(sameColour(VeskTheme::accentColor(c.kind, ColorScheme::dark), c.accentDark));
    EXPECT_TRUE(sameColour(VeskTheme::accentColor(c.kind, ColorScheme::light), c.accentLight));
    const QRectF rect(0, 0, 200, 80);
    const QLinearGradient header = VeskTheme::cardHeaderGradient(c.kind, rect);
    EXPECT_EQ(header.start(), rect.topLeft());
    EXPECT_EQ(header.finalStop(), rect.bottomRight());
    ASSERT_EQ(header.stops().size(), 2);
    EXPECT_TRUE(sameColour(header.stops()[0].second, c.headerFirst));
    EXPECT_TRUE(sameColour(header.stops()[1].second, c.headerSecond));
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, KindStyle,
    ::testing::Values(
        KindCase{ClipboardItemKind::text, "doc.text.fill", rgb(0.36, 0.64, 1.00), rgb(0.14, 0.42, 0.92),
                 rgb(0.16, 0.44, 0.95), rgb(0.26, 0.58, 0.98)},
        KindCase{ClipboardItemKind::code, "chevron.left.forwardslash.chevron.right", rgb(0.20, 0.83, 0.60),
                 rgb(0.04, 0.58, 0.40), rgb(0.05, 0.56, 0.42), rgb(0.12, 0.72, 0.54)},
        KindCase{ClipboardItemKind::link, "link", rgb(0.66, 0.52, 0.99), rgb(0.46, 0.26, 0.88), rgb(0.42, 0.25, 0.88),
                 rgb(0.58, 0.38, 0.96)},
        KindCase{ClipboardItemKind::image, "photo.fill", rgb(0.98, 0.44, 0.54), rgb(0.88, 0.22, 0.38),
                 rgb(0.86, 0.24, 0.42), rgb(0.95, 0.44, 0.38)},
        KindCase{ClipboardItemKind::file, "folder.fill", rgb(0.22, 0.74, 0.97), rgb(0.02, 0.50, 0.78),
                 rgb(0.06, 0.48, 0.78), rgb(0.14, 0.66, 0.88)},
        KindCase{ClipboardItemKind::color, "paintpalette.fill", rgb(0.98, 0.72, 0.22), rgb(0.84, 0.46, 0.05),
                 rgb(0.85, 0.45, 0.08), rgb(0.95, 0.64, 0.16)},
        KindCase{ClipboardItemKind::other, "square.on.square", VeskTheme::secondaryLabel(ColorScheme::dark),
                 VeskTheme::secondaryLabel(ColorScheme::light), rgb(0.35, 0.35, 0.35), rgb(0.48, 0.48, 0.48)}),
    [](const auto& info) { return rawValue(info.param.kind).toStdString(); });

TEST(VeskTheme, EveryKindButOtherHasAnOpaqueAccentThatDiffersBetweenAppearances)
{
    for (const ClipboardItemKind kind : allClipboardItemKinds) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        const QColor dark = VeskTheme::accentColor(kind, ColorScheme::dark);
        const QColor light = VeskTheme::accentColor(kind, ColorScheme::light);
        if (kind == ClipboardItemKind::other) {
            EXPECT_TRUE(sameColour(dark, VeskTheme::secondaryLabel(ColorScheme::dark)));
            EXPECT_TRUE(sameColour(light, VeskTheme::secondaryLabel(ColorScheme::light)));
            continue;
        }
        EXPECT_EQ(dark.alpha(), 255);
        EXPECT_EQ(light.alpha(), 255);
        EXPECT_NE(dark.rgba(), light.rgba());
    }
}

TEST(VeskTheme, LabelColoursFadeFromPrimaryToTertiaryAndContrastWithTheAppearance)
{
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const QColor primary = VeskTheme::primaryLabel(scheme);
        EXPECT_GT(primary.alphaF(), VeskTheme::secondaryLabel(scheme).alphaF());
        EXPECT_GT(VeskTheme::secondaryLabel(scheme).alphaF(), VeskTheme::tertiaryLabel(scheme).alphaF());
        // Light text on the dark backdrop, dark text on the light one.
        EXPECT_EQ(primary.lightnessF() > 0.5, scheme == ColorScheme::dark);
    }
}

TEST(VeskTheme, WithOpacityMultipliesTheColoursOwnOpacity)
{
    const QColor half = VeskTheme::withOpacity(rgb(0.2, 0.4, 0.6, 0.5), 0.5);
    EXPECT_NEAR(half.alphaF(), 0.25, 0.01);
    EXPECT_EQ(half.rgb(), rgb(0.2, 0.4, 0.6).rgb());
}

TEST(VeskTheme, FontsTakeDesignPointsAsLogicalPixels)
{
    const QFont font = VeskTheme::systemFont(12, QFont::DemiBold);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.0);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(VeskTheme::monospacedFont(10).pointSizeF(), 7.5);
}

/// The faces (family and style) a line of `text` is drawn in with `font`.
std::set<std::pair<QString, QString>> facesDrawing(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::set<std::pair<QString, QString>> faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces.emplace(run.rawFont().familyName(), run.rawFont().styleName());
    return faces;
}

class InterfaceFontWeights : public ::testing::TestWithParam<QFont::Weight> {};

// The tests run under LANG=C.UTF-8 (the test main sees to it), where fontconfig prefers a
// Japanese face for Han characters: 的 is in VL Gothic, 贴 and 键 are Simplified only.
TEST_P(InterfaceFontWeights, DrawSharedAndSimplifiedOnlyCharactersInOneSimplifiedChineseFace)
{
    const auto faces =
        facesDrawing(QStringLiteral("的贴键录维赞 Tessarine 设置"), VeskTheme::systemFont(13, GetParam()));
    ASSERT_EQ(faces.size(), 1u) << ::testing::PrintToString(faces);
    EXPECT_EQ(faces.begin()->first, VeskTheme::simplifiedChineseFamily());
}

INSTANTIATE_TEST_SUITE_P(EveryWeightTheViewsUse, InterfaceFontWeights,
                         ::testing::Values(QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold),
                         [](const auto& info) { return std::to_string(int(info.param)); });

TEST(VeskTheme, TheMonospacedFontHasEqualAdvancesAndASimplifiedChineseFaceForHan)
{
    // fontconfig lists some monospaced faces (Noto Sans Mono) without a spacing tag, so
    // QFontInfo::fixedPitch() says no; what the reader sees is the advances.
    const QFontMetricsF metrics(VeskTheme::monospacedFont(12.5));
    EXPECT_EQ(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'));
    EXPECT_EQ(metrics.horizontalAdvance(u'0'), metrics.horizontalAdvance(u'W'));
    const auto han = facesDrawing(QStringLiteral("贴键的"), VeskTheme::monospacedFont(12.5));
    ASSERT_EQ(han.size(), 1u) << ::testing::PrintToString(han);
    EXPECT_TRUE(han.begin()->first.contains(QStringLiteral("CJK SC"))) << han.begin()->first.toStdString();
}

struct GlowCase {
    qreal width;
    qreal indigo;
    qreal cyan;
};

TEST(VeskPanelBackdrop, GlowRadiiGrowWithTheWidthAboveTheirFloor)
{
    const GlowCase cases[] = {{300, 220, 200}, {611, 220, 200}, {625, 225, 200}, {1000, 360, 320}};
    for (const GlowCase& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(VeskPanelBackdrop::indigoGlowRadius(c.width), c.indigo, 1e-9);
        EXPECT_NEAR(VeskPanelBackdrop::cyanGlowRadius(c.width), c.cyan, 1e-9);
    }
}

}  // namespace
}  // namespace tessarine
