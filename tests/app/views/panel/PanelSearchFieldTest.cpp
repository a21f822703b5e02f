#include "app/views/panel/PanelSearchField.h"

#include "support/WaitFor.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QStyleHints>

#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace tessarine
