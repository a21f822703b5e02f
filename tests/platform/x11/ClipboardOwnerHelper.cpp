// Test helper: owns the CLIPBOARD selection the way other applications do.
//   tessarine_clipboard_owner offer TARGET=FILE...  offers each file's bytes under its target
//   tessarine_clipboard_owner exact TARGET[@MS|@hold]=[FILE]...
//                                                   offers exactly these targets (and TARGETS,
//                                                   TIMESTAMP, MULTIPLE), each answered after MS
//                                                   milliseconds, or once a line comes on stdin
//                                                   (hold), refused without a FILE; prints
//                                                   "asked TARGET" per request answered
//   tessarine_clipboard_owner silent                owns the selection and never answers;
//                                                   prints "asked TARGET" per request
//   tessarine_clipboard_owner many COUNT             offers UTF8_STRING and COUNT more targets
//   tessarine_clipboard_owner incremental TARGET BYTES
//                                                   answers TARGET in pieces (INCR) that total
//                                                   BYTES, each sent when the requestor has
//                                                   read the one before; prints "sent N" with
//                                                   the pieces sent when stdin closes
// Prints "ready" once it owns the selection; exits when stdin closes or ownership is lost.
#include "platform/x11/XcbAtom.h"

#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using tessarine::internAtom;

// A window of its own to own the selection with.
xcb_window_t inputOnlyWindow(xcb_connection_t* connection)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

// Whether `window` owns `selection` now.
bool takeSelection(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t selection)
{
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    return owns;
}

// The answer to `request` that names its property: the bytes are there.
xcb_selection_notify_event_t answerTo(const xcb_selection_request_event_t& request)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = request.property;
    return notify;
}

int offer(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    auto* mime = new QMimeData;
    for (int i = 2; i < argc; ++i) {
        const QString spec = QString::fromLocal8Bit(argv[i]);
        // Targets may hold "=" themselves (text/plain;charset=utf-8); paths here do not.
        const qsizetype equals = spec.lastIndexOf(QLatin1Char('='));
        if (equals <= 0)
            return 2;
        QFile file(spec.mid(equals + 1));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        mime->setData(spec.left(equals), file.readAll());
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard())
        return 3;
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

int silent()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Closed on every way out, so a leak checker sees nothing of it.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_window_t window = inputOnlyWindow(connection);
    xcb_intern_atom_reply_t* clipboard =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr);
    xcb_set_selection_owner(connection, window, clipboard->atom, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard->atom), nullptr);
    if (!owner || owner->owner != window)
        return 3;
    std::free(owner);
    std::free(clipboard);
    std::puts("ready");
    std::fflush(stdout);

    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool lost = (event->response_type & 0x7f) == XCB_SELECTION_CLEAR;
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
                xcb_get_atom_name_reply_t* name =
                    xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, request->target), nullptr);
                if (name) {
                    std::printf("asked %.*s\n", xcb_get_atom_name_name_length(name), xcb_get_atom_name_name(name));
                    std::fflush(stdout);
                    std::free(name);
                }
            }
            std::free(event);
            if (lost)
                return 0;
        }
        if (xcb_connection_has_error(connection))
            return 0;
        ::poll(fds, 2, -1);
        if (fds[1].revents) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
    }
}

// A hostile owner: TARGETS lists UTF8_STRING and then `count` more made-up targets.
int many(int count)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Closed on every way out, so a leak checker sees nothing of it.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_window_t window = inputOnlyWindow(connection);
    const xcb_atom_t clipboard = internAtom(connection, "CLIPBOARD");
    const xcb_atom_t targetsAtom = internAtom(connection, "TARGETS");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    std::vector<xcb_atom_t> offered{targetsAtom, utf8};
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "application/x-made-up-%d", i);
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name));
    }
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        if (!reply)
            return 2;
        offered.push_back(reply->atom);
        std::free(reply);
    }
    if (!takeSelection(connection, window, clipboard))
        return 3;
    std::puts("ready");
    std::fflush(stdout);

    static const char text[] = "many targets";
    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_CLEAR) {
                std::free(event);
                return 0;
            }
            if (type == XCB_SELECTION_REQUEST) {
                const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
                xcb_selection_notify_event_t notify = answerTo(*request);
                if (request->target == targetsAtom) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                        XCB_ATOM_ATOM, 32, uint32_t(offered.size()), offered.data());
                } else if (request->target == utf8) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property, utf8,
                                        8, uint32_t(sizeof text - 1), text);
                } else {
                    notify.property = XCB_NONE;
                }
                xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(connection);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 0;
        ::poll(fds, 2, -1);
        if (fds[1].revents) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
    }
}

// An offer too large to answer at once: the INCR answer with its size, then 64 KiB pieces, each
// once the requestor deleted the property to ask for it.
int incremental(const char* targetName, long long totalBytes)
{
    constexpr uint32_t pieceBytes = 64 * 1024;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_window_t window = inputOnlyWindow(connection);
    const xcb_atom_t clipboard = internAtom(connection, "CLIPBOARD");
    const xcb_atom_t targetsAtom = internAtom(connection, "TARGETS");
    const xcb_atom_t incr = internAtom(connection, "INCR");
    const xcb_atom_t target = internAtom(connection, targetName);
    const std::vector<xcb_atom_t> offered{targetsAtom, target};
    if (!takeSelection(connection, window, clipboard))
        return 3;
    std::puts("ready");
    std::fflush(stdout);

    const std::vector<char> piece(pieceBytes, 'x');
    long long sent = 0;
    int pieces = 0;
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
                xcb_selection_notify_event_t notify = answerTo(*request);
                if (request->target == targetsAtom) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                        XCB_ATOM_ATOM, 32, uint32_t(offered.size()), offered.data());
                } else if (request->target == target) {
                    requestor = request->requestor;
                    property = request->property;
                    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &mask);
                    const auto size = uint32_t(totalBytes);
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1, &size);
                } else {
                    notify.property = XCB_NONE;
                }
                xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(connection);
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (notify->window == requestor && notify->atom == property && notify->state == XCB_PROPERTY_DELETE
                    && sent <= totalBytes) {
                    const auto length = uint32_t(std::min<long long>(pieceBytes, totalBytes - sent));
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, target, 8, length,
                                        piece.data());
                    xcb_flush(connection);
                    // The empty piece that ends the transfer counts as one past the total.
                    sent += length > 0 ? length : 1;
                    if (length > 0)
                        ++pieces;
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
        ::poll(fds, 2, -1);
        if (fds[1].revents) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    std::printf("sent %d\n", pieces);
    std::fflush(stdout);
    return 0;
}

// An answer given only once the test says so.
constexpr int heldUntilToldMs = -1;

// An application's copy as it really offers it: its exact targets, bytes and answer times.
int exact(int argc, char** argv)
{
    struct Offered {
        QByteArray bytes;
        int delayMs = 0;
    };
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Closed on every way out, so a leak checker sees nothing of it.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_atom_t clipboard = internAtom(connection, "CLIPBOARD");
    const xcb_atom_t targetsAtom = internAtom(connection, "TARGETS");
    const xcb_atom_t timestampAtom = internAtom(connection, "TIMESTAMP");
    const xcb_atom_t multipleAtom = internAtom(connection, "MULTIPLE");
    std::vector<xcb_atom_t> offeredAtoms{timestampAtom, targetsAtom, multipleAtom};
    std::map<xcb_atom_t, Offered> offered;
    std::map<xcb_atom_t, std::string> names;
    for (int i = 2; i < argc; ++i) {
        const std::string spec = argv[i];
        // Targets may hold "=" themselves (text/plain;charset=utf-8); paths here do not.
        const size_t equals = spec.rfind('=');
        if (equals == std::string::npos || equals == 0)
            return 2;
        std::string target = spec.substr(0, equals);
        int delayMs = 0;
        if (const size_t at = target.rfind('@'); at != std::string::npos) {
            const std::string delay = target.substr(at + 1);
            delayMs = delay == "hold" ? heldUntilToldMs : std::atoi(delay.c_str());
            target.resize(at);
        }
        const xcb_atom_t atom = internAtom(connection, target.c_str());
        offeredAtoms.push_back(atom);
        names[atom] = target;
        // Listed but refused when asked for, as applications do with some targets.
        if (equals + 1 == spec.size())
            continue;
        QFile file(QString::fromStdString(spec.substr(equals + 1)));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        offered[atom] = {file.readAll(), delayMs};
    }
    const xcb_window_t window = inputOnlyWindow(connection);
    if (!takeSelection(connection, window, clipboard))
        return 3;
    std::puts("ready");
    std::fflush(stdout);

    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_CLEAR) {
                std::free(event);
                return 0;
            }
            if (type == XCB_SELECTION_REQUEST) {
                const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
                xcb_selection_notify_event_t notify = answerTo(*request);
                if (request->target == targetsAtom) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                        XCB_ATOM_ATOM, 32, uint32_t(offeredAtoms.size()), offeredAtoms.data());
                } else if (const auto it = offered.find(request->target); it != offered.end()) {
                    std::printf("asked %s\n", names[request->target].c_str());
                    std::fflush(stdout);
                    // Converting takes the application this long, and it answers nothing meanwhile.
                    if (it->second.delayMs == heldUntilToldMs) {
                        char told = 0;
                        if (::read(STDIN_FILENO, &told, 1) <= 0)
                            return 0;
                    } else {
                        std::this_thread::sleep_for(std::chrono::milliseconds(it->second.delayMs));
                    }
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                        request->target, 8, uint32_t(it->second.bytes.size()),
                                        it->second.bytes.constData());
                } else {
                    notify.property = XCB_NONE;
                }
                xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(connection);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 0;
        ::poll(fds, 2, -1);
        if (fds[1].revents) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "exact") == 0)
        return exact(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "many") == 0)
        return many(std::atoi(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "incremental") == 0)
        return incremental(argv[2], std::atoll(argv[3]));
    if (argc >= 2 && std::strcmp(argv[1], "silent") == 0)
        return silent();
    if (argc >= 2 && std::strcmp(argv[1], "offer") == 0)
        return offer(argc, argv);
    std::fputs(
        "usage: tessarine_clipboard_owner offer TARGET=FILE... | exact TARGET[@MS|@hold]=FILE... | silent | many COUNT"
        " | incremental TARGET BYTES\n",
        stderr);
    return 2;
}
