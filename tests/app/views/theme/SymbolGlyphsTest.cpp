#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"
#include "support/PrintTo.h"
#include "support/SkipOrFail.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

const QString kSourceDir = QStringLiteral(TESSARINE_SOURCE_DIR);
const QString kCodePointsFile = QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");

/// Every symbol name a source text uses: each literal written as "name"_sym, and
/// each plain literal handed straight to a SymbolGlyphs call.
QSet<QString> symbolNamesIn(const QString& source)
{
    QSet<QString> names;
    static const QRegularExpression suffixed(QStringLiteral(R"re("((?:[^"\\\n]|\\.)+)"_sym\b)re"));
    for (auto it = suffixed.globalMatch(source); it.hasNext();)
        names.insert(it.next().captured(1));
    // The name argument: first of has() and icon(), third of paint().
    static const QRegularExpression direct(
        QStringLiteral(R"re(SymbolGlyphs::(?:(?:has|icon|codePoint|materialName)\(|paint\([^,;]*,[^,;]*,)\s*)re"
                       R"re((?:QStringLiteral|QLatin1String|QString::fromLatin1|QString)\("([^"\\\n]*)")re"));
    for (auto it = direct.globalMatch(source); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

/// Symbol name → the file that uses it, over every header and source under src/.
QHash<QString, QString> symbolNamesInSources()
{
    QHash<QString, QString> found;
    QDirIterator files(kSourceDir + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString& name : symbolNamesIn(QString::fromUtf8(file.readAll())))
            found.insert(name, path.mid(kSourceDir.size() + 1));
    }
    return found;
}

TEST(SymbolGlyphs, ScannerFindsSuffixedLiteralsAndLiteralsHandedToTheTable)
{
    const QString source = QStringLiteral(R"(
        painter.draw("not.a.symbol");
        const QString a = "pin.fill"_sym;
        SymbolGlyphs::paint(p, box, QStringLiteral("xmark.circle.fill"), colour);
        SymbolGlyphs::icon(QStringLiteral("heart.fill"), colour, 12);
        SymbolGlyphs::icon("trash"_sym, colour, QStringLiteral("not.a.name.either"));
        auto b = QStringLiteral("doc.text.fill");
    )");
    EXPECT_EQ(symbolNamesIn(source),
              (QSet<QString>{QStringLiteral("pin.fill"), QStringLiteral("xmark.circle.fill"),
                             QStringLiteral("heart.fill"), QStringLiteral("trash")}));
}

TEST(SymbolGlyphs, EverySymbolNameUsedInTheSourcesHasAGlyph)
{
    const QHash<QString, QString> used = symbolNamesInSources();
    // The scan must see the kind symbols of the theme, or it is looking in the wrong place.
    ASSERT_TRUE(used.contains(QStringLiteral("chevron.left.forwardslash.chevron.right"))) << kSourceDir.toStdString();
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        EXPECT_TRUE(SymbolGlyphs::has(it.key()))
            << "\"" << it.key().toStdString() << "\" in " << it.value().toStdString() << " has no glyph";
}

TEST(SymbolGlyphs, EveryKindSymbolHasAGlyph)
{
    for (const ClipboardItemKind kind : allClipboardItemKinds)
        EXPECT_TRUE(SymbolGlyphs::has(VeskTheme::symbolName(kind))) << rawValue(kind).toStdString();
}

TEST(SymbolGlyphs, EveryGlyphIsInTheInstalledIconFont)
{
    const QString file = SymbolGlyphs::fontFile();
    ASSERT_FALSE(file.isEmpty()) << "the Material Design icon font is not installed";
    const QRawFont font(file, 24);
    ASSERT_TRUE(font.isValid());
    const QStringList names = SymbolGlyphs::names();
    ASSERT_GE(names.size(), 50);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const char32_t codePoint = SymbolGlyphs::codePoint(name);
        EXPECT_TRUE(font.supportsCharacter(uint(codePoint)));
        const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_FALSE(font.pathForGlyph(glyphs.first()).isEmpty()) << "an empty glyph";
    }
}

TEST(SymbolGlyphs, EveryRowNamesTheGlyphTheIconFontListsUnderThatName)
{
    QFile file(kCodePointsFile);
    if (!file.open(QIODevice::ReadOnly))
        SKIP_OR_FAIL_UNDER_CI("the icon font's code-point list is not installed");
    QHash<QString, char32_t> listed;
    static const QRegularExpression row(QStringLiteral(R"re("([a-z0-9_]+)":\s*([0-9a-f]+))re"));
    for (auto it = row.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
        const auto match = it.next();
        listed.insert(match.captured(1), char32_t(match.captured(2).toUInt(nullptr, 16)));
    }
    for (const QString& name : SymbolGlyphs::names()) {
        SCOPED_TRACE(name.toStdString());
        const QString material = SymbolGlyphs::materialName(name);
        ASSERT_TRUE(listed.contains(material)) << material.toStdString();
        EXPECT_EQ(listed.value(material), SymbolGlyphs::codePoint(name));
    }
}

TEST(SymbolGlyphs, UnknownNamesHaveNoGlyphAndDrawNothing)
{
    EXPECT_FALSE(SymbolGlyphs::has(QStringLiteral("no.such.symbol")));
    EXPECT_EQ(SymbolGlyphs::codePoint(QStringLiteral("no.such.symbol")), 0u);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolGlyphs::paint(painter, QRectF(0, 0, 24, 24), QStringLiteral("no.such.symbol"), Qt::black);
    painter.end();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

// Ink of a glyph painted into a box in the middle of a larger image.
struct Ink {
    int inside = 0;
    int outside = 0;
};

Ink inkOf(const QString& name, const QColor& colour)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRect box(16, 16, 32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolGlyphs::paint(painter, box, name, colour);
    painter.end();
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                (box.contains(x, y) ? ink.inside : ink.outside) += 1;
    return ink;
}

TEST(SymbolGlyphs, EveryGlyphPaintsInkInsideItsBoxOnly)
{
    for (const QString& name : SymbolGlyphs::names()) {
        SCOPED_TRACE(name.toStdString());
        const Ink ink = inkOf(name, Qt::black);
        EXPECT_GT(ink.inside, 30);
        EXPECT_EQ(ink.outside, 0);
    }
}

TEST(SymbolGlyphs, IconHasTheRequestedSizeAndColour)
{
    const QIcon icon = SymbolGlyphs::icon(QStringLiteral("xmark"), QColor(200, 10, 10), 16);
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(16, 16));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 255) {
                EXPECT_EQ(p, qRgb(200, 10, 10));
            }
            if (qAlpha(p) > 0)
                ++inked;
        }
    EXPECT_GT(inked, 20);
}

}  // namespace
}  // namespace tessarine
