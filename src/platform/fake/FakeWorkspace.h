#pragma once

#include "core/platform/Workspace.h"

#include <QList>

namespace tessarine {

/// In-memory desktop: a settable front application and a list of running ones.
class FakeWorkspace final : public Workspace {
public:
    /// `currentProcessID` stands for this program's own process id.
    explicit FakeWorkspace(qint64 currentProcessID = 4242);

    std::optional<RunningApplication> frontApplication() const override;
    bool isRunning(const RunningApplication& app) const override;
    bool activate(const RunningApplication& app) override;
    bool isCurrentProcess(const RunningApplication& app) const override;
    bool hasCompositingManager() const override { return m_compositing; }

    /// Puts `app` in front (none for no active window); it counts as running.
    void setFrontApplication(const std::optional<RunningApplication>& app);
    /// Marks `app` as quit; it leaves the front if it was there.
    void terminate(const RunningApplication& app);
    /// Makes activate() fail, as without a window manager.
    void setActivationFails(bool fails);
    /// Starts or stops the pretended compositing manager (none at first).
    void setCompositingManager(bool running) { m_compositing = running; }
    /// Applications activate() was called for, in order.
    const QList<RunningApplication>& activations() const;

private:
    std::optional<RunningApplication> m_front;
    QList<RunningApplication> m_running;
    QList<RunningApplication> m_activations;
    qint64 m_currentProcessID;
    bool m_activationFails = false;
    bool m_compositing = false;
};

}  // namespace tessarine
