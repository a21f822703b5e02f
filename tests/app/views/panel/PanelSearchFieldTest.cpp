#include "app/views/panel/PanelSearchField.h"

#include "app/views/theme/PaintedButton.h"

#include "support/WaitFor.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QPaintEvent>
#include <QTest>
#include <QRegion>
#include <QScreen>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace tessarine {
namespace {

/// The regions a widget is asked to paint.
class PaintLog final : public QObject {
public:
    explicit PaintLog(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

/// Wider than the caret with the margin the line edit repaints around it; far narrower than
/// the field.
constexpr int kSliver = 16;

// A shown panel left alone wakes only for its caret, and each blink repaints the caret alone,
// not the field or the panel around it.
TEST(PanelSearchField, ACaretBlinkRepaintsTheCaretAlone)
{
    ASSERT_GT(QGuiApplication::styleHints()->cursorFlashTime(), 0) << "the caret blinks";
    QWidget window;
    window.resize(640, 80);
    auto* field = new PanelSearchField(&window);
    field->setGeometry(10, 10, 600, 44);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    auto* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->hasFocus());
    // The first paint of the window is behind us.
    spinEventLoop(50);

    const int faceRenders = field->faceRenderCount();
    PaintLog windowPaints(window);
    PaintLog fieldPaints(*field);
    PaintLog editPaints(*edit);
    ASSERT_TRUE(
        waitFor([&] { return editPaints.regions.size() >= 2; }, 4 * QGuiApplication::styleHints()->cursorFlashTime()))
        << "the caret blinks while the field has the keyboard";
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    for (const QRegion& region : editPaints.regions) {
        EXPECT_LE(region.boundingRect().width(), kSliver) << "a blink repaints a sliver, not the field";
        EXPECT_TRUE(region.boundingRect().intersects(caret.adjusted(-kSliver, -4, kSliver, 4)));
    }
    for (const QRegion& region : fieldPaints.regions)
        EXPECT_LE(region.boundingRect().width(), kSliver);
    for (const QRegion& region : windowPaints.regions)
        EXPECT_LE(region.boundingRect().width(), kSliver);
    EXPECT_EQ(field->faceRenderCount(), faceRenders) << "the field beneath the caret is drawn as it was drawn before";
}

/// How many pixels of the caret's rectangle, as the screen shows it, differ from the field
/// beside it: more while the caret is lit (the rectangle takes in some of the text, too).
int caretPixels(QWidget& window, QLineEdit& edit)
{
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
    const QRect caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(edit.mapTo(&window, QPoint()));
    const QRgb beside = shown.pixel(caret.right() + 12, caret.center().y());
    int count = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        for (int x = caret.left(); x <= caret.right(); ++x)
            count += shown.pixel(x, y) != beside ? 1 : 0;
    }
    return count;
}

/// The fewest and the most caret pixels seen over two blinks.
std::pair<int, int> caretOverTwoBlinks(QWidget& window, QLineEdit& edit, int flashTime)
{
    int fewest = std::numeric_limits<int>::max();
    int most = 0;
    for (int i = 0; i < 20; ++i) {
        const int count = caretPixels(window, edit);
        fewest = std::min(fewest, count);
        most = std::max(most, count);
        spinEventLoop(flashTime / 10);
    }
    return {fewest, most};
}

// Left alone, the caret blinks for a while and then stays lit, so that a panel left open stops
// waking the program; a key makes it blink again, and another field blinks as before.
TEST(PanelSearchField, TheCaretComesToRestLitAndAKeyWakesIt)
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(flashTime, 0) << "the caret blinks";
    QWidget window;
    window.resize(640, 80);
    auto* field = new PanelSearchField(&window);
    field->setCaretBlinkLimit(5 * flashTime / 2);
    field->setGeometry(10, 10, 600, 44);
    field->setText(QStringLiteral("abc"));
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    QLineEdit* edit = field->lineEdit();
    ASSERT_TRUE(edit->hasFocus());
    const auto [unlit, lit] = caretOverTwoBlinks(window, *edit, flashTime);
    ASSERT_LT(unlit, lit) << "the caret blinks at first";

    ASSERT_TRUE(waitFor([&] { return QGuiApplication::styleHints()->cursorFlashTime() == 0; }, 4 * flashTime))
        << "the caret comes to rest";
    spinEventLoop(50);
    PaintLog editPaints(*edit);
    EXPECT_EQ(caretOverTwoBlinks(window, *edit, flashTime), std::make_pair(lit, lit)) << "a resting caret stays lit";
    EXPECT_TRUE(editPaints.regions.empty()) << "a resting caret repaints nothing";

    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime) << "a key makes it blink again";
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::styleHints()->cursorFlashTime() == 0; }, 4 * flashTime));

    edit->clearFocus();
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime)
        << "a field the caret leaves gives the others the desktop's blink";
}

/// The bounds of the pixels that differ between two renderings of the same size.
QRect differingPixels(const QImage& a, const QImage& b)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

/// `widget` alone, without its background, on a transparent image.
QImage rendering(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Shows the field without the keyboard, so that no caret is drawn in the renderings compared.
bool showWithoutKeyboard(PanelSearchField& field)
{
    field.resize(600, 44);
    field.applyAppearance(ColorScheme::light);
    field.setAttribute(Qt::WA_ShowWithoutActivating);
    field.show();
    return waitFor([&] { return field.isVisible(); });
}

// The row draws the hint where the line edit would draw its own, in its colour and font.
TEST(PanelSearchField, TheHintSitsWhereTheLineEditWouldPutIt)
{
    PanelSearchField field;
    ASSERT_TRUE(showWithoutKeyboard(field));
    QLineEdit* edit = field.lineEdit();
    ASSERT_FALSE(edit->hasFocus());
    const QImage withHint = rendering(field);
    const QRect editGeometry = edit->geometry();
    field.setText(QStringLiteral(" "));
    // The clear button a text brings would count as a difference; the field's own layout stays.
    field.clearButton()->hide();
    field.layout()->activate();
    ASSERT_EQ(edit->geometry(), editGeometry);
    const QImage withoutHint = rendering(field);
    const QRect drawn = differingPixels(withHint, withoutHint).translated(-edit->geometry().topLeft());
    ASSERT_FALSE(drawn.isEmpty()) << "the empty field shows its hint";

    QLineEdit reference;
    reference.setFrame(false);
    reference.setFont(edit->font());
    reference.setPalette(edit->palette());
    reference.resize(edit->size());
    reference.setPlaceholderText(field.placeholderText());
    const QImage referenceHint = rendering(reference);
    reference.setText(QStringLiteral(" "));
    EXPECT_EQ(drawn, differingPixels(referenceHint, rendering(reference)));
}

// Typed text and text still being composed by an input method take the hint's place.
TEST(PanelSearchField, TheHintGivesWayToTypedAndComposedText)
{
    PanelSearchField field;
    ASSERT_TRUE(showWithoutKeyboard(field));
    QLineEdit* edit = field.lineEdit();
    ASSERT_FALSE(edit->hasFocus());
    // Right of where a first character goes (and left of the clear button), only the hint draws.
    const QRect tail(edit->geometry().x() + 40, edit->geometry().y(), 160, edit->geometry().height());
    const QImage empty = rendering(field).copy(tail);

    QTest::keyClicks(edit, QStringLiteral("a"));
    const QImage typed = rendering(field).copy(tail);
    EXPECT_NE(typed, empty) << "the hint goes once something is typed";
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(rendering(field).copy(tail), empty) << "and comes back when the field is empty again";

    QInputMethodEvent composing(QStringLiteral("n"), {});
    QCoreApplication::sendEvent(edit, &composing);
    EXPECT_EQ(rendering(field).copy(tail), typed) << "text being composed takes its place too";
    QInputMethodEvent cancelled;
    QCoreApplication::sendEvent(edit, &cancelled);
    EXPECT_EQ(rendering(field).copy(tail), empty);
}

}  // namespace
}  // namespace tessarine
