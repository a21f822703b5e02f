#pragma once

#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/XcbAtom.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

// The owners of the clipboard the server announces to this program's toolkit connection.
// A notice of an earlier test's owner leaving may come late, in the next test: waiting for a
// change of the count alone can take that notice for the copy just made.
class OwnerNotices final : public QAbstractNativeEventFilter {
public:
    OwnerNotices()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        m_connection = x11 ? x11->connection() : nullptr;
        if (!m_connection)
            return;
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        if (xfixes && xfixes->present)
            m_selectionNotify = quint8(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        m_clipboard = tessarine::internAtom(m_connection, "CLIPBOARD");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~OwnerNotices() override
    {
        if (m_connection)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    OwnerNotices(const OwnerNotices&) = delete;
    OwnerNotices& operator=(const OwnerNotices&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
        if (eventType == "xcb_generic_event_t" && m_selectionNotify != 0
            && (notify->response_type & 0x7f) == m_selectionNotify && notify->selection == m_clipboard) {
            announced.append(notify->owner);
            changes.append({notify->owner, notify->timestamp, notify->selection_timestamp});
        }
        return false;
    }

    void clear()
    {
        announced.clear();
        changes.clear();
    }

    /// The window owning the clipboard now, as the server says.
    quint32 currentOwner() const
    {
        if (!m_connection)
            return XCB_NONE;
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
        const quint32 owner = reply ? reply->owner : XCB_NONE;
        std::free(reply);
        return owner;
    }

    /// Whether another client owns the clipboard and this program has been told so (the
    /// toolkit has handled the notice) since the notices were last cleared.
    bool anotherClientOwnsAnnounced() const
    {
        const quint32 owner = currentOwner();
        if (owner == XCB_NONE || !announced.contains(owner))
            return false;
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        return (owner & ~setup->resource_id_mask) != setup->resource_id_base;
    }

    QList<quint32> announced;
    QList<tessarine::X11SelectionChange> changes;

private:
    xcb_connection_t* m_connection = nullptr;
    quint8 m_selectionNotify = 0;
    xcb_atom_t m_clipboard = XCB_NONE;
};
