#pragma once

#include <QHashFunctions>
#include <QString>

namespace tessarine {

/// Which part of the history the list shows: everything, the pinned items, or
/// the items filed in one pinboard.
class ActiveScopeFilter final {
public:
    enum class Kind { allHistory, pinnedOnly, pinboard };

    /// The whole history; also the default value.
    ActiveScopeFilter() = default;

    static ActiveScopeFilter allHistory() { return ActiveScopeFilter(); }
    static ActiveScopeFilter pinnedOnly() { return ActiveScopeFilter(Kind::pinnedOnly, QString()); }
    static ActiveScopeFilter pinboard(const QString& pinboardID)
    {
        return ActiveScopeFilter(Kind::pinboard, pinboardID);
    }

    Kind kind() const { return m_kind; }
    /// The pinboard's identifier for Kind::pinboard; empty otherwise.
    const QString& pinboardID() const { return m_pinboardID; }

    bool isPinboard(const QString& pinboardID) const { return m_kind == Kind::pinboard && m_pinboardID == pinboardID; }

    bool operator==(const ActiveScopeFilter&) const = default;

private:
    ActiveScopeFilter(Kind kind, const QString& pinboardID) : m_kind(kind), m_pinboardID(pinboardID) {}

    Kind m_kind = Kind::allHistory;
    QString m_pinboardID;
};

/// The case's position, and for a pinboard also its identifier.
inline size_t qHash(const ActiveScopeFilter& scope, size_t seed = 0) noexcept
{
    seed = qHashMulti(seed, static_cast<int>(scope.kind()));
    if (scope.kind() == ActiveScopeFilter::Kind::pinboard)
        seed = qHash(scope.pinboardID(), seed);
    return seed;
}

}  // namespace tessarine
