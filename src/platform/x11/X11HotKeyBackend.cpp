#include "platform/x11/X11HotKeyBackend.h"
#include "platform/x11/XcbReply.h"

#include "platform/x11/KeyCodeTable.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tessarine {

namespace {

// The modifiers a hot key may use; lock keys and pointer buttons in an event's state
// are ignored when a press is matched.
constexpr quint16 kComboModifierMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

Display* asDisplay(void* p)
{
    return static_cast<Display*>(p);
}
xcb_connection_t* asConnection(void* p)
{
    return static_cast<xcb_connection_t*>(p);
}

QByteArray keyName(const char* name)
{
    return QByteArray(name, static_cast<qsizetype>(qstrnlen(name, XkbKeyNameLength)));
}

// The server's X keycode of every xkb key name, aliases included; empty without XKB names.
QHash<QByteArray, quint8> keycodesByXkbName(Display* display)
{
    QHash<QByteArray, quint8> byName;
    XkbDescPtr xkb = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!xkb)
        return byName;
    if (XkbGetNames(display, XkbKeyNamesMask | XkbKeyAliasesMask, xkb) == Success && xkb->names && xkb->names->keys) {
        for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
            const QByteArray name = keyName(xkb->names->keys[kc].name);
            // Should a keymap give one name to two keycodes, the lower one is the key.
            if (!name.isEmpty() && !byName.contains(name))
                byName.insert(name, static_cast<quint8>(kc));
        }
        for (int i = 0; i < xkb->names->num_key_aliases && xkb->names->key_aliases; ++i) {
            const XkbKeyAliasRec& alias = xkb->names->key_aliases[i];
            const auto real = byName.constFind(keyName(alias.real));
            const QByteArray aliasName = keyName(alias.alias);
            if (real == byName.cend() || byName.contains(aliasName))
                continue;
            // Copied first: inserting may grow the hash and free the slot `real` points into.
            const quint8 keycode = *real;
            byName.insert(aliasName, keycode);
        }
    }
    XkbFreeKeyboard(xkb, 0, True);
    return byName;
}

}  // namespace

X11HotKeyBackend::X11HotKeyBackend()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || !x11->connection())
        return;
    m_display = x11->display();
    m_connection = x11->connection();
    m_root = static_cast<quint32>(DefaultRootWindow(asDisplay(m_display)));

    // NumLock sits on whichever modifier the server's map gives it (usually Mod2).
    const KeyCode numLock = XKeysymToKeycode(asDisplay(m_display), XK_Num_Lock);
    if (XModifierKeymap* map = XGetModifierMapping(asDisplay(m_display))) {
        for (int mod = 0; mod < 8 && numLock != 0; ++mod) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[mod * map->max_keypermod + k] == numLock)
                    m_numLockMask = static_cast<quint16>(1u << mod);
            }
        }
        XFreeModifiermap(map);
    }
    int opcode = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    m_hasXkb = XkbQueryExtension(asDisplay(m_display), &opcode, &m_xkbEventBase, &errorBase, &major, &minor);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyBackend::~X11HotKeyBackend()
{
    // Without the application its X connection is closed, and the grabs went with it.
    if (!m_connection || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    const auto ids = m_registrations.keys();
    for (quint32 id : ids)
        unregisterHotKey(id);
    xcb_flush(asConnection(m_connection));
}

std::optional<X11HotKeyBackend::Grab> X11HotKeyBackend::grabFor(const HotKeyCombo& combo) const
{
    if (!m_display)
        return std::nullopt;
    const auto keycode = nativeKeyForKeyCode(combo.keyCode);
    if (!keycode)
        return std::nullopt;
    quint16 modifiers = 0;
    if (combo.carbonModifiers & HotKeyCombo::commandModifier)
        modifiers |= XCB_MOD_MASK_4;
    if (combo.carbonModifiers & HotKeyCombo::shiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (combo.carbonModifiers & HotKeyCombo::optionModifier)
        modifiers |= XCB_MOD_MASK_1;
    if (combo.carbonModifiers & HotKeyCombo::controlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    return Grab{static_cast<quint8>(*keycode), modifiers};
}

QList<quint16> X11HotKeyBackend::lockVariants() const
{
    QList<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (m_numLockMask != 0) {
        variants.append(m_numLockMask);
        variants.append(static_cast<quint16>(m_numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

bool X11HotKeyBackend::grabAllVariants(const Grab& grab)
{
    auto* conn = asConnection(m_connection);
    QList<quint16> taken;
    for (quint16 variant : lockVariants()) {
        const auto cookie = xcb_grab_key_checked(conn, 0, m_root, grab.modifiers | variant, grab.keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // A checked request reports BadAccess here, not through Qt's error output.
        XcbReply<xcb_generic_error_t> error(xcb_request_check(conn, cookie));
        if (error) {
            for (quint16 done : taken)
                xcb_ungrab_key(conn, grab.keycode, m_root, grab.modifiers | done);
            xcb_flush(conn);
            return false;
        }
        taken.append(variant);
    }
    return true;
}

void X11HotKeyBackend::ungrabAllVariants(const Grab& grab)
{
    auto* conn = asConnection(m_connection);
    for (quint16 variant : lockVariants())
        xcb_ungrab_key(conn, grab.keycode, m_root, grab.modifiers | variant);
    xcb_flush(conn);
}

bool X11HotKeyBackend::isOwnGrab(const Grab& grab) const
{
    for (const Grab& own : m_registrations) {
        if (own == grab)
            return true;
    }
    return false;
}

bool X11HotKeyBackend::registerHotKey(quint32 id, const HotKeyCombo& combo)
{
    const auto grab = grabFor(combo);
    if (!grab)
        return false;
    if (m_registrations.contains(id))
        unregisterHotKey(id);
    // One combination, one registration: a second press target would be ambiguous.
    if (isOwnGrab(*grab) || !grabAllVariants(*grab))
        return false;
    m_registrations.insert(id, *grab);
    return true;
}

void X11HotKeyBackend::unregisterHotKey(quint32 id)
{
    const auto it = m_registrations.constFind(id);
    if (it == m_registrations.cend())
        return;
    const Grab grab = *it;
    m_registrations.erase(it);
    ungrabAllVariants(grab);
}

void X11HotKeyBackend::setPressHandler(PressHandler handler)
{
    m_pressHandler = std::move(handler);
}

bool X11HotKeyBackend::isTaken(const HotKeyCombo& combo)
{
    const auto grab = grabFor(combo);
    if (!grab || isOwnGrab(*grab))
        return false;
    if (!grabAllVariants(*grab))
        return true;
    ungrabAllVariants(*grab);
    return false;
}

void X11HotKeyBackend::refreshKeyMapsIfStale() const
{
    if (!m_keyMapsStale || !m_display)
        return;
    m_keyMapsStale = false;
    m_nativeByKeyCode.clear();
    m_keyCodeByNative.clear();
    auto* display = asDisplay(m_display);
    const QHash<QByteArray, quint8> byName = m_hasXkb ? keycodesByXkbName(display) : QHash<QByteArray, quint8>();
    for (const auto& entry : KeyCodeTable::entries()) {
        quint8 native = 0;
        if (!byName.isEmpty()) {
            const QByteArray name(entry.xkbName.data(), static_cast<qsizetype>(entry.xkbName.size()));
            native = byName.value(name, 0);
        } else {
            // Without xkb key names only the layout's characters are left to go by.
            native = static_cast<quint8>(XKeysymToKeycode(display, entry.keysym));
        }
        if (native == 0)
            continue;
        m_nativeByKeyCode.insert(entry.keyCode, native);
        // Two codes on one key (keysym fallback only): the lower code wins.
        if (!m_keyCodeByNative.contains(native))
            m_keyCodeByNative.insert(native, entry.keyCode);
    }
}

std::optional<quint32> X11HotKeyBackend::nativeKeyForKeyCode(quint32 keyCode) const
{
    refreshKeyMapsIfStale();
    const auto it = m_nativeByKeyCode.constFind(keyCode);
    if (it == m_nativeByKeyCode.cend())
        return std::nullopt;
    return *it;
}

std::optional<quint32> X11HotKeyBackend::keyCodeForNativeKey(quint32 nativeKey) const
{
    if (nativeKey == 0 || nativeKey > 255)
        return std::nullopt;
    refreshKeyMapsIfStale();
    const auto it = m_keyCodeByNative.constFind(static_cast<quint8>(nativeKey));
    if (it == m_keyCodeByNative.cend())
        return std::nullopt;
    return *it;
}

bool X11HotKeyBackend::handleKeyPress(quint32 keycode, quint32 state)
{
    const Grab pressed{static_cast<quint8>(keycode), static_cast<quint16>(state & kComboModifierMask)};
    for (auto it = m_registrations.cbegin(); it != m_registrations.cend(); ++it) {
        if (it.value() == pressed) {
            if (m_pressHandler)
                m_pressHandler(it.key());
            return true;
        }
    }
    return false;
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80;
    // A new layout or keyboard may move key names to other keycodes. The second byte of
    // an XKB event is its XKB event type.
    if (type == XCB_MAPPING_NOTIFY
        || (m_hasXkb && type == m_xkbEventBase
            && (event->pad0 == XkbNewKeyboardNotify || event->pad0 == XkbMapNotify))) {
        m_keyMapsStale = true;
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != m_root)
        return false;
    return handleKeyPress(press->detail, press->state);
}

}  // namespace tessarine
