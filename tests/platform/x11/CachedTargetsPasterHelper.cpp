// Test helper: a window that pastes CLIPBOARD on Control+V the way LibreOffice's own X11
// clipboard does (its generic plugin): it asks the owner for TARGETS and keeps that list for
// up to two seconds of the wall clock (while the whole seconds differ by less than two),
// whoever owns the clipboard by then, and asks for text/html when the list it goes by has
// it, else UTF8_STRING.
//   tessarine_cached_targets_paster FILE
// Writes FILE empty once its window is mapped, then appends one line per paste:
// "TARGET BYTES" (line breaks as spaces), "refused TARGET", or "nothing".
#include "platform/x11/XcbAtom.h"

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tessarine::internAtom;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr xcb_keysym_t keysymV = 0x76;

class Paster {
public:
    Paster(xcb_connection_t* connection, std::string output) : m_connection(connection), m_output(std::move(output))
    {
        m_clipboard = internAtom(connection, "CLIPBOARD");
        m_targets = internAtom(connection, "TARGETS");
        m_html = internAtom(connection, "text/html");
        m_utf8 = internAtom(connection, "UTF8_STRING");
        m_property = internAtom(connection, "_TESSARINE_PASTED");
        m_keyV = keycodeOf(keysymV);
    }

    void createWindow()
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const uint32_t values[] = {screen->white_pixel, events};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 40, 40, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        const std::string title = "cached targets paster";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.data());
        const char windowClass[] = "cachedtargetspaster\0CachedTargetsPaster";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof windowClass, windowClass);
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, internAtom(m_connection, "_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        // WM_HINTS: it takes the keyboard focus.
        const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            hints);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

    int run()
    {
        for (;;) {
            Reply<xcb_generic_event_t> event(nextEvent());
            if (!event)
                return xcb_connection_has_error(m_connection) ? 1 : 0;
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && !m_ready) {
                m_ready = true;
                if (!append(""))
                    return 1;
            } else if (type == XCB_KEY_PRESS) {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                if (key->detail == m_keyV && (key->state & XCB_MOD_MASK_CONTROL) && !append(paste() + "\n"))
                    return 1;
            }
        }
    }

private:
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr));
        if (!map)
            return 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map.get());
        const int perCode = map->keysyms_per_keycode;
        for (int code = 0; code < count; ++code) {
            for (int i = 0; i < perCode; ++i) {
                if (keysyms[code * perCode + i] == keysym)
                    return xcb_keycode_t(setup->min_keycode + code);
            }
        }
        return 0;
    }

    xcb_generic_event_t* nextEvent()
    {
        if (!m_queued.empty()) {
            xcb_generic_event_t* event = m_queued.front();
            m_queued.pop_front();
            return event;
        }
        return xcb_wait_for_event(m_connection);
    }

    /// The bytes of `target` from the owner; none when it refused.
    std::optional<std::string> convert(xcb_atom_t target)
    {
        xcb_convert_selection(m_connection, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        for (;;) {
            xcb_generic_event_t* event = xcb_wait_for_event(m_connection);
            if (!event)
                return std::nullopt;
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
                // Handled once this paste is done.
                m_queued.push_back(event);
                continue;
            }
            const Reply<xcb_generic_event_t> owned(event);
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (notify->property == XCB_NONE)
                return std::nullopt;
            Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                nullptr));
            if (!property)
                return std::nullopt;
            const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
            const int length = xcb_get_property_value_length(property.get());
            return std::string(bytes, std::size_t(std::max(length, 0)));
        }
    }

    std::string paste()
    {
        const std::time_t now = std::time(nullptr);
        if (!m_list || std::labs(long(now - m_listedAt)) >= 2) {
            const std::optional<std::string> list = convert(m_targets);
            if (!list)
                return "nothing";
            m_list = std::vector<xcb_atom_t>(list->size() / sizeof(xcb_atom_t));
            std::memcpy(m_list->data(), list->data(), m_list->size() * sizeof(xcb_atom_t));
            m_listedAt = std::time(nullptr);
        }
        const auto listed = [this](xcb_atom_t atom) {
            return std::find(m_list->begin(), m_list->end(), atom) != m_list->end();
        };
        const xcb_atom_t target = listed(m_html) ? m_html : listed(m_utf8) ? m_utf8 : XCB_NONE;
        if (target == XCB_NONE)
            return "nothing";
        const std::string name = target == m_html ? "text/html" : "UTF8_STRING";
        std::optional<std::string> bytes = convert(target);
        if (!bytes)
            return "refused " + name;
        std::replace(bytes->begin(), bytes->end(), '\n', ' ');
        return name + " " + *bytes;
    }

    bool append(const std::string& line) const
    {
        std::FILE* file = std::fopen(m_output.c_str(), "a");
        if (!file)
            return false;
        const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
        return std::fclose(file) == 0 && written;
    }

    xcb_connection_t* m_connection;
    std::string m_output;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_html = XCB_NONE;
    xcb_atom_t m_utf8 = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
    xcb_keycode_t m_keyV = 0;
    bool m_ready = false;
    std::optional<std::vector<xcb_atom_t>> m_list;
    std::time_t m_listedAt = 0;
    std::deque<xcb_generic_event_t*> m_queued;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    Paster paster(connection, argv[1]);
    paster.createWindow();
    const int status = paster.run();
    xcb_disconnect(connection);
    return status;
}
