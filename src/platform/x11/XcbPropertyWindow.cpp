#include "platform/x11/XcbPropertyWindow.h"

namespace tessarine {

XcbPropertyWindow openXcbPropertyWindow()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return {};
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return {};
    }
    XcbPropertyWindow handle{connection, it.data->root, xcb_generate_id(connection)};
    const uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, handle.window, handle.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
    xcb_flush(connection);
    return handle;
}

void closeXcbPropertyWindow(const XcbPropertyWindow& handle)
{
    if (!handle.connection)
        return;
    xcb_destroy_window(handle.connection, handle.window);
    xcb_disconnect(handle.connection);
}

}  // namespace tessarine
