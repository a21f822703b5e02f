#pragma once

#include <QRect>
#include <QSize>

namespace tessarine {

enum class PanelLayoutMode;

// Window geometry for the panels, in Qt's top-left screen coordinates. The
// numbers are measured from the bottom of the visible area (the deck hugs
// the bottom edge, the split panel sits slightly above the centre).
class PanelPlacement final {
public:
    PanelPlacement() = delete;

    /// Frame of the clipboard panel for `mode` inside `visibleFrame` (a screen's available geometry).
    static QRect clipboardPanelFrame(const QRect& visibleFrame, PanelLayoutMode mode);

    /// Smallest size the clipboard panel may be resized to in `mode`.
    static QSize clipboardPanelMinimumSize(PanelLayoutMode mode);

    /// Frame of the paste-stack panel: 20 in from the right and top edges of `visibleFrame`.
    static QRect pasteStackPanelFrame(const QRect& visibleFrame);

    /// Rounds to the nearest integer, halves away from zero.
    static int roundHalfAwayFromZero(double value);
};

}  // namespace tessarine
