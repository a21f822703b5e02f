#include "app/windows/PanelPlacement.h"

#include "core/models/AppSettings.h"

#include <algorithm>
#include <cmath>

namespace tessarine {

namespace {

constexpr int kDeckInsetX = 18;
constexpr int kDeckInsetBottom = 12;
constexpr int kDeckMinWidth = 680;
constexpr int kDeckHeight = 336;

constexpr double kSplitWidthShare = 0.62;
constexpr double kSplitHeightShare = 0.58;
constexpr double kSplitMinWidth = 720;
constexpr double kSplitMaxWidth = 920;
constexpr double kSplitMinHeight = 440;
constexpr double kSplitMaxHeight = 560;
// Share of the free height that lies below the split panel.
constexpr double kSplitBelowShare = 0.58;

constexpr int kStackWidth = 320;
constexpr int kStackHeight = 310;
constexpr int kStackInset = 20;

// Turns a frame measured upwards from the visible area's bottom edge into Qt coordinates.
QRect fromBottomUp(const QRect& visibleFrame, int x, int bottomOffset, int width, int height)
{
    const int top = visibleFrame.y() + visibleFrame.height() - bottomOffset - height;
    return QRect(x, top, width, height);
}

}  // namespace

int PanelPlacement::roundHalfAwayFromZero(double value)
{
    return static_cast<int>(std::round(value));
}

QRect PanelPlacement::clipboardPanelFrame(const QRect& visibleFrame, PanelLayoutMode mode)
{
    const double width = visibleFrame.width();
    const double height = visibleFrame.height();
    if (mode == PanelLayoutMode::bottomDeck) {
        const int deckWidth = std::max(visibleFrame.width() - 2 * kDeckInsetX, kDeckMinWidth);
        return fromBottomUp(visibleFrame, visibleFrame.x() + kDeckInsetX, kDeckInsetBottom, deckWidth, kDeckHeight);
    }
    const double w = std::clamp(kSplitWidthShare * width, kSplitMinWidth, kSplitMaxWidth);
    const double h = std::clamp(kSplitHeightShare * height, kSplitMinHeight, kSplitMaxHeight);
    const double midX = visibleFrame.x() + width / 2.0;
    const double x = midX - w / 2.0;
    const double bottomOffset = (height - h) * kSplitBelowShare;
    return fromBottomUp(visibleFrame, roundHalfAwayFromZero(x), roundHalfAwayFromZero(bottomOffset),
                        roundHalfAwayFromZero(w), roundHalfAwayFromZero(h));
}

QSize PanelPlacement::clipboardPanelMinimumSize(PanelLayoutMode mode)
{
    return mode == PanelLayoutMode::bottomDeck ? QSize(640, 280) : QSize(680, 400);
}

QRect PanelPlacement::pasteStackPanelFrame(const QRect& visibleFrame)
{
    const int x = visibleFrame.x() + visibleFrame.width() - kStackWidth - kStackInset;
    const int y = visibleFrame.y() + kStackInset;
    return QRect(x, y, kStackWidth, kStackHeight);
}

}  // namespace tessarine
