#include "app/views/panel/ShortcutHintView.h"

#include "StatusViewsFixture.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace tessarine {
namespace {

using ShortcutHint = StatusViews;

TEST_F(ShortcutHint, KeySymbolsOnTheCapsStandAtLeastHalfTheCapsHeight)
{
    int symbols = 0;
    for (const ShortcutHintView* hint : footer().hints()) {
        for (const ShortcutHintView::KeyPiece& piece : hint->keyPieces()) {
            if (!piece.isSymbol)
                continue;
            SCOPED_TRACE(piece.text.toStdString());
            ++symbols;
            // The face that really draws the symbol, after font fallback.
            QTextLayout layout(piece.text, piece.font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            ASSERT_EQ(runs.size(), 1);
            const QRawFont face = runs.first().rawFont();
            EXPECT_TRUE(face.supportsCharacter(piece.text.at(0))) << face.familyName().toStdString();
            const QRectF ink = face.boundingRect(runs.first().glyphIndexes().first());
            EXPECT_GE(ink.height(), hint->capSize().height() / 2) << face.familyName().toStdString();
            EXPECT_LE(ink.height(), hint->capSize().height() - 2) << "stays inside the cap";
        }
    }
    EXPECT_EQ(symbols, 3) << "↩, ⇧ and ↩";
}

}  // namespace
}  // namespace tessarine
