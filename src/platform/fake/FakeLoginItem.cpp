#include "platform/fake/FakeLoginItem.h"

namespace tessarine {

LoginItemStatus FakeLoginItem::status() const
{
    return m_status;
}

bool FakeLoginItem::registerItem()
{
    ++m_registerCalls;
    if (m_refuses)
        return false;
    m_status = LoginItemStatus::enabled;
    return true;
}

bool FakeLoginItem::unregisterItem()
{
    ++m_unregisterCalls;
    if (m_refuses)
        return false;
    m_status = LoginItemStatus::notRegistered;
    return true;
}

void FakeLoginItem::setStatus(LoginItemStatus status)
{
    m_status = status;
}

void FakeLoginItem::setRefusesChanges(bool refuses)
{
    m_refuses = refuses;
}

int FakeLoginItem::registerCalls() const
{
    return m_registerCalls;
}

int FakeLoginItem::unregisterCalls() const
{
    return m_unregisterCalls;
}

}  // namespace tessarine
