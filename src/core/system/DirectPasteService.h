#pragma once

#include "core/models/ClipboardModels.h"
#include "core/system/LazyPasteboardItemWriter.h"
#include "core/platform/Platform.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThreadPool;

namespace tessarine {

/// How a paste ended.
enum class PasteExecutionOutcome {
    /// The clipboard was written and the paste shortcut was posted.
    pastedDirectly,
    /// The clipboard was written; the paste shortcut could not be posted (no XTest, or
    /// posting failed), so the item is only on the clipboard.
    copiedOnlyNeedsAccessibility,
    /// The clipboard was written; the caller asked for a copy only or direct paste is off.
    copiedOnlyByPreference,
    /// Nothing could be written; the clipboard kept what it had (unless the system
    /// refused a write already begun).
    failedToRestorePayload,
    /// The clipboard was written; the window the paste was meant for quit or did not come
    /// to the front in time, so no paste shortcut was posted to any other.
    copiedOnlyTargetNotActive,
    /// The item's stored contents are missing or damaged: nothing was written, the
    /// clipboard kept what it had.
    storedPayloadUnreadable,
    /// The clipboard and PRIMARY were written and the paste keys posted, but the target's
    /// program pastes with them only in some of its modes or configurations (gvim): the
    /// user is told how to paste by hand.
    pastedOnlyInSomeModes,
};

/// Brings a stored item back: writes it to the clipboard with the program's source marker
/// and, when allowed, activates the application the user was working in and posts the
/// paste shortcut. Main thread.
class DirectPasteService final {
public:
    using Completion = std::function<void(PasteExecutionOutcome)>;
    /// Reads and decodes an item's stored payload; may run on any thread. None when the
    /// item has no stored payload; throws when it is missing or damaged.
    using PayloadLoader = std::function<std::optional<StoredPasteboardPayload>()>;

    /// One paste: the item, how its payload is read, how it is written and where it goes.
    struct PasteRequest {
        ClipboardItemRecord item{};
        /// Empty: the item has no stored payload.
        PayloadLoader loadPayload{};
        /// Where loadPayload runs and the items are prepared; none: at once.
        QThreadPool* loaderPool = nullptr;
        bool asPlainText = false;
        bool copyOnly = false;
        bool enableDirectPaste = false;
        std::optional<RunningApplication> targetApplication{};
        /// Called once the clipboard is written, before the target is activated.
        std::function<void()> dismissPanelBeforePaste{};
        /// The source marker of the written items; empty: fallbackBundleID.
        QString selfBundleID{};
    };

    DirectPasteService() = delete;

    /// The source marker when the caller has no identifier of its own.
    static inline const QString fallbackBundleID = QStringLiteral("com.tessarine.app");
    /// Pause between activating the target and posting the paste shortcut.
    static constexpr int pasteDelayMs = 25;
    /// How long to wait for the window manager to report the target active and give it the
    /// keyboard focus. It answers
    /// in milliseconds when idle, but takes a second or more on a busy machine; the keys
    /// still go only to the target, so a longer wait never pastes anywhere else.
    static constexpr int activationTimeoutMs = 2000;
    static constexpr int activationPollMs = 10;
    /// Kept for the settings links; opening it does nothing on X11.
    static inline const QString accessibilitySettingsURL =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");

    /// The writers for `item`: one per stored item of `payload` (rich), or one plain-text
    /// writer (the payload's plain-text fallback, else the item's text preview). Empty
    /// when there is nothing to write.
    static QList<LazyPasteboardItemWriter> writersFor(const ClipboardItemRecord& item,
                                                      const std::optional<StoredPasteboardPayload>& payload,
                                                      bool asPlainText, const QString& selfBundleID);

    /// Writes `item` to `pasteboard`. With nothing to write the clipboard is left as it
    /// was and the answer is false; otherwise it is replaced and the answer is whether
    /// the system took the items.
    static bool writeToPasteboard(const ClipboardItemRecord& item,
                                  const std::optional<StoredPasteboardPayload>& payload, bool asPlainText,
                                  Pasteboard& pasteboard, const QString& selfBundleID);

    /// Writes the request's item to the clipboard, then calls `dismissPanelBeforePaste`, then,
    /// when direct paste is wanted and possible, activates `targetApplication` (unless it is
    /// this program), waits up to activationTimeoutMs until it is in front, waits pasteDelayMs
    /// (and as long as the pasteboard says programs may still go by the types it offered
    /// before) and posts the paste shortcut. A target that quit or did not come to the front gets no
    /// shortcut, and neither does any other window: copiedOnlyTargetNotActive. Without a target
    /// the shortcut goes to the window in front. With a `loaderPool` the payload is read and
    /// what is written prepared there, so a large payload never holds up the event loop. A
    /// loader that throws refuses the paste: storedPayloadUnreadable, nothing written, the
    /// panel not dismissed. The pool must outlive whatever the loader refers to and be waited
    /// for before that goes. Returns at once; the waits run on the event loop and `completion`
    /// receives the outcome later, always from the event loop. Nothing more happens once
    /// `context` is destroyed. `platform` must outlive the paste.
    static void performPaste(Platform& platform, PasteRequest request, QObject* context, Completion completion);

    /// Whether the paste shortcut can be posted. X11 has no prompt.
    static bool isAccessibilityTrusted(KeySynthesizer& keys, bool promptIfNeeded);
    /// Opens the accessibility settings where the system has them; nothing on X11.
    static void openAccessibilitySettings(KeySynthesizer& keys);
    /// Posts the paste shortcut, only into `targetWindow` when it is not 0 (see
    /// KeySynthesizer::postPasteShortcut).
    static PasteShortcutResult synthesizeCommandV(KeySynthesizer& keys, quint64 targetWindow = 0);
};

}  // namespace tessarine
