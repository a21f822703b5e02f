#pragma once

#include <QRectF>

namespace tessarine {

/// Where the parts of one history row lie, in view coordinates.
struct HistoryRowGeometry {
    QRectF row;      ///< the rounded row itself (without the gaps around it)
    QRectF tile;     ///< leading 30 × 30 tile
    QRectF title;    ///< summary title, elided to this width
    QRectF marker;   ///< key or pin marker; empty when the item has none
    QRectF chip;     ///< kind chip
    QRectF appName;  ///< source application name; empty when none
    QRectF time;     ///< relative time
    QRectF badge;    ///< shortcut badge; empty from the tenth item on
};

/// Which marker a row's title carries.
enum class RowMarker { none, credential, pin };

}  // namespace tessarine
