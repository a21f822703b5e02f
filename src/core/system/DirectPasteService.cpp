#include "core/system/DirectPasteService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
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

// One paste in flight: the steps after the clipboard write, chained on the event loop.
struct PasteRun {
    Platform& platform;
    QPointer<QObject> context;
    bool hasContext = false;
    DirectPasteService::Completion completion;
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

    static void awaitActivation(const std::shared_ptr<PasteRun>& run)
    {
        const auto front = run->platform.workspace->frontApplication();
        const bool active = front && isSameApplication(*front, *run->target);
        if (active || run->activationDeadline.hasExpired()) {
            later(run, DirectPasteService::pasteDelayMs, &postShortcut);
            return;
        }
        later(run, DirectPasteService::activationPollMs, &awaitActivation);
    }

    static void postShortcut(const std::shared_ptr<PasteRun>& run)
    {
        const bool posted = DirectPasteService::synthesizeCommandV(*run->platform.keys);
        // The item is on the clipboard either way; only a posted shortcut is a paste.
        finish(run, posted ? PasteExecutionOutcome::pastedDirectly
                           : PasteExecutionOutcome::copiedOnlyNeedsAccessibility);
    }
};

}  // namespace

QList<LazyPasteboardItemWriter> DirectPasteService::writersFor(
    const ClipboardItemRecord& item, const std::optional<StoredPasteboardPayload>& payload,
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
    const QString text = asPlainText && payload && payload->plainTextFallback
                             ? *payload->plainTextFallback
                             : item.textPreview;
    if (text.isEmpty())
        return {};
    return {plainTextWriter(text, selfBundleID)};
}

bool DirectPasteService::writeToPasteboard(const ClipboardItemRecord& item,
                                           const std::optional<StoredPasteboardPayload>& payload,
                                           bool asPlainText, Pasteboard& pasteboard,
                                           const QString& selfBundleID)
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

void DirectPasteService::performPaste(Platform& platform, const ClipboardItemRecord& item,
                                      const std::optional<StoredPasteboardPayload>& payload,
                                      bool asPlainText, bool copyOnly, bool enableDirectPaste,
                                      const std::optional<RunningApplication>& targetApplication,
                                      const std::function<void()>& dismissPanelBeforePaste,
                                      QObject* context, Completion completion,
                                      const QString& selfBundleID)
{
    auto run = std::make_shared<PasteRun>(PasteRun{platform, QPointer<QObject>(context),
                                                   context != nullptr, std::move(completion),
                                                   std::nullopt, QDeadlineTimer()});
    const QString marker = selfBundleID.isEmpty() ? fallbackBundleID : selfBundleID;

    if (!writeToPasteboard(item, payload, asPlainText, *platform.pasteboard, marker)) {
        PasteRun::finish(run, PasteExecutionOutcome::failedToRestorePayload);
        return;
    }
    if (dismissPanelBeforePaste)
        dismissPanelBeforePaste();
    if (copyOnly || !enableDirectPaste) {
        PasteRun::finish(run, PasteExecutionOutcome::copiedOnlyByPreference);
        return;
    }
    if (!isAccessibilityTrusted(*platform.keys, false)) {
        PasteRun::finish(run, PasteExecutionOutcome::copiedOnlyNeedsAccessibility);
        return;
    }

    Workspace& workspace = *platform.workspace;
    // A target that quit, or this program itself, is skipped: the keys go to whatever is in front.
    if (targetApplication && workspace.isRunning(*targetApplication)
        && !workspace.isCurrentProcess(*targetApplication)
        && workspace.activate(*targetApplication)) {
        // Activation on X11 is a request to the window manager; wait, bounded, until it
        // reports the window active, without blocking the event loop.
        run->target = targetApplication;
        run->activationDeadline = QDeadlineTimer(activationTimeoutMs);
        PasteRun::later(run, 0, &PasteRun::awaitActivation);
        return;
    }
    PasteRun::later(run, pasteDelayMs, &PasteRun::postShortcut);
}

bool DirectPasteService::isAccessibilityTrusted(KeySynthesizer& keys, bool promptIfNeeded)
{
    return keys.isTrusted(promptIfNeeded);
}

void DirectPasteService::openAccessibilitySettings(KeySynthesizer& keys)
{
    keys.openSettingsLocation(accessibilitySettingsURL);
}

bool DirectPasteService::synthesizeCommandV(KeySynthesizer& keys)
{
    return keys.postPasteShortcut();
}

}  // namespace tessarine
