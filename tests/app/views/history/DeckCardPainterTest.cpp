#include "app/views/history/DeckCardPainter.h"

#include "app/views/ListLayoutFixture.h"
#include "support/PrintTo.h"

#include <QPainter>

namespace tessarine {
namespace {

QImage paintedCard(DeckCardPainter& painter, const DeckCardContent& content)
{
    QImage image(320, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QRectF(30, 30, 252, 190), content, DeckCardLook::forWeights(1, 0, ColorScheme::light),
                  ColorScheme::light);
    return image;
}

TEST(DeckCardPainterShadows, AreDrawnAlsoWhenTheCacheCannotKeepThem)
{
    ClipboardItemRecord item;
    item.textPreview = QStringLiteral("shadowed");
    const DeckCardContent content = DeckCardContent::forItem(item, 0, QStringLiteral("刚刚"), ColorScheme::light);
    DeckCardPainter keeping;
    DeckCardPainter forgetting(0);
    const QImage kept = paintedCard(keeping, content);
    const QImage forgotten = paintedCard(forgetting, content);
    // Just below the card: only the shadow reaches there.
    EXPECT_GT(kept.pixelColor(156, 30 + 190 + 4).alpha(), 0);
    EXPECT_EQ(forgotten, kept);
    EXPECT_EQ(paintedCard(forgetting, content), kept) << "painted again, nothing was kept in between";
}

class DeckCardLines : public DeckLayoutTest {
protected:
    /// The lines the card of `text` shows.
    QStringList linesOf(const QString& text, ClipboardItemKind kind = ClipboardItemKind::text)
    {
        const ClipboardItemRecord item = addText(text, kind);
        const int row = deck().historyModel().rowOf(item.id);
        const std::optional<DeckCardContent> content = deck().cardContent(row);
        EXPECT_TRUE(content.has_value());
        return content ? DeckCardPainter::bodyLines(deck().cardRect(row).size(), *content) : QStringList();
    }
};

TEST_F(DeckCardLines, ALongMultiLineTextShowsTheLinesThatFitTheLastElided)
{
    QStringList source;
    for (int i = 1; i <= 12; ++i)
        source.append(QStringLiteral("line%1").arg(i));
    const QStringList shown = linesOf(source.join(QLatin1Char('\n')));
    ASSERT_GE(shown.size(), 2);
    ASSERT_LT(shown.size(), source.size());
    for (int i = 0; i + 1 < shown.size(); ++i)
        EXPECT_EQ(shown.at(i), source.at(i));
    EXPECT_EQ(shown.last(), source.at(shown.size() - 1) + QChar(0x2026)) << "its own line, not the rest joined";
}

TEST_F(DeckCardLines, ATextThatFitsShowsEveryLineWithoutAnEllipsis)
{
    EXPECT_EQ(linesOf(QStringLiteral("first\nsecond\r\nthird\n")), (QStringList{"first", "second", "third"}));
}

TEST_F(DeckCardLines, AParagraphTooLongForTheCardEndsInAnEllipsisWithinTheWidth)
{
    const QString paragraph = QStringLiteral("lorem ipsum dolor sit amet ").repeated(60);
    const QStringList shown = linesOf(paragraph);
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown.last().endsWith(QChar(0x2026)));
    for (const QString& line : shown) {
        EXPECT_FALSE(line.isEmpty());
        EXPECT_FALSE(line.endsWith(QStringLiteral(" ") + QChar(0x2026))) << line.toStdString();
    }
}

struct DirectionalCase {
    const char* name;
    ClipboardItemKind kind;
    friend void PrintTo(const DirectionalCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class DeckCardDirectionalControls : public DeckCardLines, public ::testing::WithParamInterface<DirectionalCase> {};

TEST_P(DeckCardDirectionalControls, ShowAsAVisibleMarkInsteadOfReorderingTheText)
{
    // An override would show "invoiceexe.jpg"; the card shows every character in stored order.
    EXPECT_EQ(linesOf(QStringLiteral("invoice\u202Egpj.exe\nsecond \u2067line"), GetParam().kind),
              (QStringList{"invoice\uFFFDgpj.exe", "second \uFFFDline"}));
}

INSTANTIATE_TEST_SUITE_P(All, DeckCardDirectionalControls,
                         ::testing::Values(DirectionalCase{"text", ClipboardItemKind::text},
                                           DirectionalCase{"code", ClipboardItemKind::code},
                                           DirectionalCase{"link", ClipboardItemKind::link}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
