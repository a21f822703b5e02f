#pragma once

#include <QtGlobal>

#include <xcb/xcb.h>

namespace tessarine {

/// A private xcb connection with an input-only window that receives property
/// events: what our selection transfers and server-time requests need.
/// `connection` is null when the display cannot be reached.
struct XcbPropertyWindow {
    xcb_connection_t* connection = nullptr;
    quint32 root = 0;
    quint32 window = 0;
};

/// Connects to $DISPLAY and creates the window on the default screen's root.
XcbPropertyWindow openXcbPropertyWindow();

/// Destroys the window and closes the connection; a null connection is left alone.
void closeXcbPropertyWindow(const XcbPropertyWindow& handle);

}  // namespace tessarine
