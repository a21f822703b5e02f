#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tessarine {

/// The atom called `name` on the connection's server, interned if new; XCB_NONE when the
/// server gives no answer.
inline xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

}  // namespace tessarine
