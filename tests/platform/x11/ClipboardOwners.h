#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// Other X clients owning the clipboard, for tests against the real selection.
namespace clipboard_owners {

/// Runs the event loop until `condition` holds or the deadline passes.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

/// A client process that owns the clipboard until it is dropped.
class Owner {
public:
    ~Owner()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(2000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }

    QProcess& process() { return m_process; }

    /// Lets an exact owner answer the request it holds.
    void release()
    {
        m_process.write("\n");
        m_process.waitForBytesWritten(2000);
    }

    /// Waits until the owner was asked for `target`, without running the event loop.
    bool waitUntilAsked(const QString& target, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!asked().contains(target)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return true;
    }

    /// The targets an exact owner was asked for so far, in order.
    QStringList asked()
    {
        // The owner writes each line before it answers, but the line may still be in the pipe
        // when the answer has arrived: take in what is there first.
        while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(0)) {
        }
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("asked "))
                m_asked.append(QString::fromUtf8(line.mid(6)));
        }
        return m_asked;
    }

private:
    QProcess m_process;
    QStringList m_asked;
};

inline bool hasXclip()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
}

/// `xclip` offering `bytes` under one target, kept in the foreground so the test owns it.
inline std::unique_ptr<Owner> xclipCopy(const QString& target, const QByteArray& bytes)
{
    auto owner = std::make_unique<Owner>();
    owner->process().start(QStringLiteral("xclip"),
                           {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                            QStringLiteral("-t"), target, QStringLiteral("-i")});
    if (!owner->process().waitForStarted(3000))
        return nullptr;
    owner->process().write(bytes);
    owner->process().closeWriteChannel();
    return owner;
}

/// The helper offering several targets at once, or a silent owner
/// when `targets` is empty. Returns once it owns the selection.
inline std::unique_ptr<Owner> helperCopy(const QList<std::pair<QString, QByteArray>>& targets, QTemporaryDir& folder)
{
    QStringList arguments;
    if (targets.isEmpty()) {
        arguments << QStringLiteral("silent");
    } else {
        arguments << QStringLiteral("offer");
        int index = 0;
        for (const auto& [target, bytes] : targets) {
            const QString path = folder.filePath(QStringLiteral("target%1").arg(index++));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return nullptr;
            file.write(bytes);
            file.close();
            arguments << target + QLatin1Char('=') + path;
        }
    }
    auto owner = std::make_unique<Owner>();
    owner->process().start(QStringLiteral(TESSARINE_CLIPBOARD_OWNER), arguments);
    if (!owner->process().waitForStarted(3000))
        return nullptr;
    if (!waitUntil([&] { return owner->process().canReadLine(); }, 5000))
        return nullptr;
    if (owner->process().readLine().trimmed() != "ready")
        return nullptr;
    return owner;
}

/// One target of an exact owner: its bytes (none: listed but refused when asked for), and
/// how long the owner takes to answer for it (heldUntilReleased: until Owner::release()).
struct OfferedTarget {
    static constexpr int heldUntilReleased = -1;

    QString target;
    std::optional<QByteArray> bytes;
    int delayMs = 0;
};

/// The helper offering exactly `targets` (besides TARGETS, TIMESTAMP and MULTIPLE), as a
/// real application's copy: its target names, bytes and answer times. Returns once it owns
/// the selection, the event loop not having run meanwhile.
inline std::unique_ptr<Owner> exactCopy(const QList<OfferedTarget>& targets, QTemporaryDir& folder)
{
    QStringList arguments{QStringLiteral("exact")};
    int index = 0;
    for (const OfferedTarget& offered : targets) {
        QString path;
        if (offered.bytes) {
            path = folder.filePath(QStringLiteral("exact%1").arg(index++));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return nullptr;
            file.write(*offered.bytes);
        }
        const QString delay = offered.delayMs == OfferedTarget::heldUntilReleased ? QStringLiteral("@hold")
            : offered.delayMs > 0 ? QStringLiteral("@%1").arg(offered.delayMs)
                                  : QString();
        arguments << offered.target + delay + QLatin1Char('=') + path;
    }
    auto owner = std::make_unique<Owner>();
    owner->process().start(QStringLiteral(TESSARINE_CLIPBOARD_OWNER), arguments);
    if (!owner->process().waitForStarted(3000))
        return nullptr;
    // Without the event loop: the caller decides when this program hears of the new owner.
    const QDeadlineTimer deadline(5000);
    while (!owner->process().canReadLine()) {
        if (deadline.hasExpired() || owner->process().state() == QProcess::NotRunning)
            return nullptr;
        owner->process().waitForReadyRead(50);
    }
    if (owner->process().readLine().trimmed() != "ready")
        return nullptr;
    return owner;
}

/// The helper offering UTF8_STRING ("many targets") and `count` made-up targets after it.
inline std::unique_ptr<Owner> hostileCopy(int count)
{
    auto owner = std::make_unique<Owner>();
    owner->process().start(QStringLiteral(TESSARINE_CLIPBOARD_OWNER), {QStringLiteral("many"), QString::number(count)});
    if (!owner->process().waitForStarted(3000))
        return nullptr;
    if (!waitUntil([&] { return owner->process().canReadLine(); }, 20000))
        return nullptr;
    if (owner->process().readLine().trimmed() != "ready")
        return nullptr;
    return owner;
}

}  // namespace clipboard_owners
