#include "core/system/DirectPasteService.h"

#include "core/Logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace tessarine {

namespace {

LazyPasteboardItemWriter plainTextWriter(const QString& text, const QString& selfBundleID)
{
    return LazyPasteboardItemWriter({{PasteboardType::utf8PlainText, text.toUtf8()}}, selfBundleID);
}

bool isSameApplication(const RunningApplication& a, const RunningApplication& b)
{
    if (a.windowHandle != 0 && b.windowHandle != 0)
        return a.windowHandle == b.windowHandle;
    return a.bundleID == b.bundleID && a.processID == b.processID;
}

// What a paste writes, prepared before the clipboard is touched; none when the stored
// payload could not be read.
using PreparedItems = std::optional<QList<PasteboardRepresentations>>;

// One paste in flight: the steps after the payload is loaded, chained on the event loop.
struct PasteRun {
    Platform& platform;
    QPointer<QObject> context;
    bool hasContext = false;
    DirectPasteService::Completion completion;
    bool copyOnly = false;
    bool enableDirectPaste = false;
    std::optional<RunningApplication> requestedTarget;
    std::function<void()> dismissPanelBeforePaste;
    std::optional<RunningApplication> target;
    QDeadlineTimer activationDeadline;

    bool contextGone() const { return hasContext && !context; }
    QObject* receiver() const { return hasContext ? context.data() : QCoreApplication::instance(); }

    static void later(const std::shared_ptr<PasteRun>& run, int ms, void (*step)(const std::shared_ptr<PasteRun>&))
    {
        QObject* receiver = run->receiver();
        if (!receiver)
            return;
        QTimer::singleShot(ms, receiver, [run, step] {
            if (!run->contextGone())
                step(run);
        });
    }

    static void finish(const std::shared_ptr<PasteRun>& run, PasteExecutionOutcome outcome)
    {
        QObject* receiver = run->receiver();
        if (!receiver)
            return;
        QTimer::singleShot(0, receiver, [run, outcome] {
            if (!run->contextGone() && run->completion)
                run->completion(outcome);
        });
    }

    static void write(const std::shared_ptr<PasteRun>& run, const PreparedItems& prepared)
    {
        if (!prepared) {
            PasteRun::finish(run, PasteExecutionOutcome::storedPayloadUnreadable);
            return;
        }
        // A paste with nothing to write must not wipe the user's clipboard.
        if (prepared->isEmpty() || !run->platform.pasteboard->writeItems(*prepared)) {
            PasteRun::finish(run, PasteExecutionOutcome::failedToRestorePayload);
            return;
        }
        if (run->dismissPanelBeforePaste)
            run->dismissPanelBeforePaste();
        if (run->copyOnly || !run->enableDirectPaste) {
            PasteRun::finish(run, PasteExecutionOutcome::copiedOnlyByPreference);
            return;
        }
        if (!DirectPasteService::isAccessibilityTrusted(*run->platform.keys, false)) {
            PasteRun::finish(run, PasteExecutionOutcome::copiedOnlyNeedsAccessibility);
            return;
        }

        Workspace& workspace = *run->platform.workspace;
        const std::optional<RunningApplication>& wanted = run->requestedTarget;
        // This program is never the target: the keys go to whatever is in front, as without one.
        if (!wanted || workspace.isCurrentProcess(*wanted)) {
            PasteRun::later(run, DirectPasteService::pasteDelayMs, &PasteRun::postShortcut);
            return;
        }
        // The window the paste was meant for is gone or cannot be asked to come forward:
        // whatever is in front instead may be the wrong place for the item.
        if (!workspace.isRunning(*wanted) || !workspace.activate(*wanted)) {
            PasteRun::finish(run, PasteExecutionOutcome::copiedOnlyTargetNotActive);
            return;
        }
        // Activation on X11 is a request to the window manager; wait, bounded, until it
        // reports the window active, without blocking the event loop.
        run->target = wanted;
        run->activationDeadline = QDeadlineTimer(DirectPasteService::activationTimeoutMs);
        PasteRun::later(run, 0, &PasteRun::awaitActivation);
    }

    /// In front and holding the keyboard focus: the keys go nowhere else.
    bool targetInFront() const
    {
        const auto front = platform.workspace->frontApplication();
        return front && isSameApplication(*front, *target) && platform.workspace->activeWindowHasKeyboardFocus();
    }

    static void awaitActivation(const std::shared_ptr<PasteRun>& run)
    {
        if (run->targetInFront()) {
            later(run, DirectPasteService::pasteDelayMs, &postShortcut);
            return;
        }
        if (run->activationDeadline.hasExpired()) {
            finish(run, PasteExecutionOutcome::copiedOnlyTargetNotActive);
            return;
        }
        later(run, DirectPasteService::activationPollMs, &awaitActivation);
    }

    static void postShortcut(const std::shared_ptr<PasteRun>& run)
    {
        // A program that kept the previous contents' types would paste the wrong form.
        if (const int wait = run->platform.pasteboard->msUntilOldTypesForgotten(); wait > 0) {
            later(run, wait, &postShortcut);
            return;
        }
        // Another window may have come forward during the pause.
        if (run->target && !run->targetInFront()) {
            finish(run, PasteExecutionOutcome::copiedOnlyTargetNotActive);
            return;
        }
        // The target may still close between that look and the keys: they are checked
        // against it once more, key by key, where they are posted. The item is on the
        // clipboard either way; only a posted shortcut is a paste.
        switch (
            DirectPasteService::synthesizeCommandV(*run->platform.keys, run->target ? run->target->windowHandle : 0)) {
        case PasteShortcutResult::notPosted:
            finish(run, PasteExecutionOutcome::copiedOnlyNeedsAccessibility);
            return;
        case PasteShortcutResult::posted:
            finish(run, PasteExecutionOutcome::pastedDirectly);
            return;
        case PasteShortcutResult::postedPastesOnlyInSomeModes:
            finish(run, PasteExecutionOutcome::pastedOnlyInSomeModes);
            return;
        case PasteShortcutResult::targetLost:
            finish(run, PasteExecutionOutcome::copiedOnlyTargetNotActive);
            return;
        }
    }
};

}  // namespace

QList<LazyPasteboardItemWriter> DirectPasteService::writersFor(const ClipboardItemRecord& item,
                                                               const std::optional<StoredPasteboardPayload>& payload,
                                                               bool asPlainText, const QString& selfBundleID)
{
    if (!asPlainText && payload) {
        QList<LazyPasteboardItemWriter> writers;
        for (const StoredPasteboardItem& stored : payload->items) {
            // An item without any representation would write the marker alone.
            if (!stored.representations.isEmpty())
                writers.append(LazyPasteboardItemWriter(stored.representations, selfBundleID));
        }
        if (!writers.isEmpty())
            return writers;
    }
    const QString text =
        asPlainText && payload && payload->plainTextFallback ? *payload->plainTextFallback : item.textPreview;
    if (text.isEmpty())
        return {};
    return {plainTextWriter(text, selfBundleID)};
}

bool DirectPasteService::writeToPasteboard(const ClipboardItemRecord& item,
                                           const std::optional<StoredPasteboardPayload>& payload, bool asPlainText,
                                           Pasteboard& pasteboard, const QString& selfBundleID)
{
    // Decide first: a paste with nothing to write must not wipe the user's clipboard.
    const QList<LazyPasteboardItemWriter> writers = writersFor(item, payload, asPlainText, selfBundleID);
    if (writers.isEmpty())
        return false;
    QList<PasteboardRepresentations> items;
    items.reserve(writers.size());
    for (const LazyPasteboardItemWriter& writer : writers)
        items.append(writer.pasteboardRepresentations());
    return pasteboard.writeItems(items);
}

void DirectPasteService::performPaste(Platform& platform, PasteRequest request, QObject* context, Completion completion)
{
    auto run = std::make_shared<PasteRun>(PasteRun{platform, QPointer<QObject>(context), context != nullptr,
                                                   std::move(completion), request.copyOnly, request.enableDirectPaste,
                                                   request.targetApplication, request.dismissPanelBeforePaste,
                                                   std::nullopt, QDeadlineTimer()});
    const QString marker = request.selfBundleID.isEmpty() ? fallbackBundleID : request.selfBundleID;
    // The payload is decoded and its writers built where it loads; only the prepared items
    // travel back, and the decoded payload is freed there.
    auto prepare = [item = std::move(request.item), loadPayload = std::move(request.loadPayload),
                    asPlainText = request.asPlainText, marker]() -> PreparedItems {
        try {
            const std::optional<StoredPasteboardPayload> payload = loadPayload ? loadPayload() : std::nullopt;
            QList<PasteboardRepresentations> items;
            for (const LazyPasteboardItemWriter& writer : writersFor(item, payload, asPlainText, marker))
                items.append(writer.pasteboardRepresentations());
            return items;
        } catch (const std::exception& error) {
            // Writing the preview instead would report a cut or wrong item as pasted.
            qCDebug(tessarinePaste, "The stored payload of a pasted item could not be read: %s", error.what());
            return std::nullopt;
        }
    };
    QThreadPool* loaderPool = request.loaderPool;
    if (!loaderPool) {
        PasteRun::write(run, prepare());
        return;
    }
    // The application object outlives the pool's work; the run checks its context there.
    QObject* application = QCoreApplication::instance();
    loaderPool->start([run, application, prepare = std::move(prepare)]() mutable {
        PreparedItems prepared = prepare();
        // The run goes with the answer: the event loop, not this thread, lets it go.
        QMetaObject::invokeMethod(
            application,
            [run = std::move(run), prepared = std::move(prepared)] {
                if (!run->contextGone())
                    PasteRun::write(run, prepared);
            },
            Qt::QueuedConnection);
    });
}

bool DirectPasteService::isAccessibilityTrusted(KeySynthesizer& keys, bool promptIfNeeded)
{
    return keys.isTrusted(promptIfNeeded);
}

void DirectPasteService::openAccessibilitySettings(KeySynthesizer& keys)
{
    keys.openSettingsLocation(accessibilitySettingsURL);
}

PasteShortcutResult DirectPasteService::synthesizeCommandV(KeySynthesizer& keys, quint64 targetWindow)
{
    return keys.postPasteShortcut(targetWindow);
}

}  // namespace tessarine
