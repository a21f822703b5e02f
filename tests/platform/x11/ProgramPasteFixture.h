#pragma once

#include "core/system/DirectPasteService.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11Workspace.h"
#include "support/SkipOrFail.h"
#include "support/WaitFor.h"
#include "support/WindowManagerSync.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessarine {

// The direct paste into a real program that hands what the paste typed to a file at once
// (a terminal's shell, an editor's buffer written on every change).
class ProgramPasteFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X server (run under tests/e2e/with-xvfb)");
        ASSERT_TRUE(m_folder.isValid());
        auto pasteboard = std::make_unique<X11Pasteboard>(*QGuiApplication::clipboard());
        m_platform.keys = std::make_unique<X11KeySynthesizer>(pasteboard.get());
        m_platform.pasteboard = std::move(pasteboard);
        m_platform.workspace = std::make_unique<X11Workspace>();
    }

    void TearDown() override
    {
        if (m_program.state() == QProcess::NotRunning)
            return;
        const QList<quint32> windows = window_manager_sync::managedWindowsOf(m_program.processId());
        m_program.kill();
        m_program.waitForFinished(5000);
        // The next program gets this one's window ids (see WindowManagerSync.h).
        EXPECT_TRUE(window_manager_sync::waitUntilWindowManagerLetGo(windows))
            << "the window manager still manages the ended program's windows";
    }

    /// The environment for a program: no user configuration of the machine's user reaches it.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        // Earlier tests in this process put back variables they found unset as empty ones;
        // gvim stalls at its start on an empty XDG folder list.
        for (const QString& name : environment.keys()) {
            if (environment.value(name).isEmpty())
                environment.remove(name);
        }
        return environment;
    }

    /// Starts `program`; its window in front and the file `m_typed` made once this returns.
    std::optional<RunningApplication> startProgram(const QString& program, const QStringList& arguments, int timeoutMs)
    {
        m_program.start(program, arguments);
        if (!m_program.waitForStarted(5000))
            return std::nullopt;
        std::optional<RunningApplication> front;
        waitFor(
            [&] {
                front = m_platform.workspace->frontApplication();
                // The program is ready for the keys once it has made the file.
                return front && front->processID == m_program.processId() && QFile::exists(m_typed);
            },
            timeoutMs);
        if (!front || front->processID != m_program.processId())
            return std::nullopt;
        return front;
    }

    QByteArray typed() const
    {
        QFile file(m_typed);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<PasteExecutionOutcome> paste(const QString& text, const RunningApplication& target)
    {
        ClipboardItemRecord record;
        record.id = QStringLiteral("6F1D3E2A-0000-4000-8000-000000000002");
        record.textPreview = text;
        return pasteItem(record, std::nullopt, false, target);
    }

    /// Pastes `record` with its stored `payload` (none: it has none), as stored or as plain text.
    std::optional<PasteExecutionOutcome> pasteItem(const ClipboardItemRecord& record,
                                                   const std::optional<StoredPasteboardPayload>& payload,
                                                   bool asPlainText, const RunningApplication& target)
    {
        DirectPasteService::PasteRequest request{.item = record,
                                                 .asPlainText = asPlainText,
                                                 .enableDirectPaste = true,
                                                 .targetApplication = target,
                                                 .selfBundleID = QStringLiteral("com.tessarine.app")};
        if (payload)
            request.loadPayload = [payload] { return payload; };
        std::optional<PasteExecutionOutcome> outcome;
        DirectPasteService::performPaste(m_platform, std::move(request), nullptr,
                                         [&](PasteExecutionOutcome o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
    }

    /// An item whose rich form is `html` and whose plain form is `text`.
    static std::pair<ClipboardItemRecord, StoredPasteboardPayload> richItem(const QByteArray& html,
                                                                            const QByteArray& text)
    {
        ClipboardItemRecord record;
        record.id = QStringLiteral("6F1D3E2A-0000-4000-8000-000000000003");
        record.textPreview = QString::fromUtf8(text);
        StoredPasteboardPayload payload;
        payload.items.append(
            StoredPasteboardItem{{{PasteboardType::utf8PlainText, text}, {PasteboardType::html, html}}});
        payload.plainTextFallback = QString::fromUtf8(text);
        return {record, payload};
    }

    Platform m_platform;
    QTemporaryDir m_folder;
    QProcess m_program;
    /// The file the program writes what it received to.
    QString m_typed;
};

}  // namespace tessarine
