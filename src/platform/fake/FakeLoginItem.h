#pragma once

#include "core/platform/LoginItem.h"

namespace tessarine {

/// A login item held in memory.
class FakeLoginItem final : public LoginItem {
public:
    FakeLoginItem() = default;

    LoginItemStatus status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

    void setStatus(LoginItemStatus status);
    /// Makes registerItem() and unregisterItem() fail, changing nothing.
    void setRefusesChanges(bool refuses);
    int registerCalls() const;
    int unregisterCalls() const;

private:
    LoginItemStatus m_status = LoginItemStatus::notRegistered;
    bool m_refuses = false;
    int m_registerCalls = 0;
    int m_unregisterCalls = 0;
};

}  // namespace tessarine
