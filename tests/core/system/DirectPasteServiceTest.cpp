#include "core/system/DirectPasteService.h"

#include "core/storage/StorageError.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordPrinters.h"
#include "support/WaitFor.h"
#include "support/PrintTo.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace tessarine {

inline void PrintTo(PasteExecutionOutcome outcome, std::ostream* os)
{
    switch (outcome) {
    case PasteExecutionOutcome::pastedDirectly:
        *os << "pastedDirectly";
        return;
    case PasteExecutionOutcome::pastedOnlyInSomeModes:
        *os << "pastedOnlyInSomeModes";
        return;
    case PasteExecutionOutcome::copiedOnlyNeedsAccessibility:
        *os << "copiedOnlyNeedsAccessibility";
        return;
    case PasteExecutionOutcome::copiedOnlyByPreference:
        *os << "copiedOnlyByPreference";
        return;
    case PasteExecutionOutcome::failedToRestorePayload:
        *os << "failedToRestorePayload";
        return;
    case PasteExecutionOutcome::copiedOnlyTargetNotActive:
        *os << "copiedOnlyTargetNotActive";
        return;
    case PasteExecutionOutcome::storedPayloadUnreadable:
        *os << "storedPayloadUnreadable";
        return;
    }
}

namespace {

const QString kSelf = QStringLiteral("com.tessarine.app");
const QString kPlain = PasteboardType::utf8PlainText;
const QString kRtf = PasteboardType::rtf;
const QString kMarker = PasteboardType::source;

ClipboardItemRecord textItem(const QString& preview)
{
    ClipboardItemRecord item;
    item.id = QStringLiteral("00000000-0000-0000-0000-000000000001");
    item.kind = ClipboardItemKind::text;
    item.textPreview = preview;
    return item;
}

StoredPasteboardPayload richPayload()
{
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{{kPlain, "hello"}, {kRtf, "{\\rtf1 hello}"}}});
    payload.plainTextFallback = QStringLiteral("hello, the whole text");
    return payload;
}

RunningApplication editor()
{
    return RunningApplication{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 1001, 0x400001};
}

RunningApplication terminal()
{
    return RunningApplication{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 1002, 0x500001};
}

class DirectPaste : public ::testing::Test {
protected:
    struct Result {
        std::optional<PasteExecutionOutcome> outcome;
        int dismissals = 0;
        bool completionOnMainThread = false;
    };

    // Starts a paste; the result fills in as the event loop runs.
    std::shared_ptr<Result> start(const ClipboardItemRecord& item,
                                  const std::optional<StoredPasteboardPayload>& payload, bool asPlainText,
                                  bool copyOnly, bool enableDirectPaste,
                                  const std::optional<RunningApplication>& target, QObject* context = nullptr,
                                  const QString& selfID = kSelf)
    {
        auto result = std::make_shared<Result>();
        DirectPasteService::performPaste(fake.platform(),
                                         {.item = item,
                                          .loadPayload = [payload] { return payload; },
                                          .asPlainText = asPlainText,
                                          .copyOnly = copyOnly,
                                          .enableDirectPaste = enableDirectPaste,
                                          .targetApplication = target,
                                          .dismissPanelBeforePaste = [result] { ++result->dismissals; },
                                          .selfBundleID = selfID},
                                         context, [result](PasteExecutionOutcome outcome) {
                                             result->outcome = outcome;
                                             result->completionOnMainThread =
                                                 QThread::currentThread() == qApp->thread();
                                         });
        return result;
    }

    std::shared_ptr<Result> paste(const ClipboardItemRecord& item,
                                  const std::optional<StoredPasteboardPayload>& payload, bool asPlainText = false,
                                  bool copyOnly = false, bool enableDirectPaste = true,
                                  const std::optional<RunningApplication>& target = std::nullopt)
    {
        auto result = start(item, payload, asPlainText, copyOnly, enableDirectPaste, target);
        EXPECT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
        return result;
    }

    FakePlatform fake;
};

TEST_F(DirectPaste, RichPasteWritesEveryRepresentationSortedWithTheMarkerLast)
{
    const auto result = paste(textItem("hello"), richPayload());
    ASSERT_EQ(fake.pasteboard().items().size(), 1);
    const PasteboardRepresentations expected{
        {kRtf, "{\\rtf1 hello}"}, {kPlain, "hello"}, {kMarker, "com.tessarine.app"}};
    EXPECT_EQ(fake.pasteboard().items().first(), expected);
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
}

TEST_F(DirectPaste, EveryPayloadItemBecomesOneClipboardItemInOrder)
{
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{{PasteboardType::fileURL, "file:///tmp/a"}}});
    payload.items.append(StoredPasteboardItem{{{PasteboardType::fileURL, "file:///tmp/b"}}});
    paste(textItem("a b"), payload);
    const auto& items = fake.pasteboard().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].first().second, QByteArray("file:///tmp/a"));
    EXPECT_EQ(items[1].first().second, QByteArray("file:///tmp/b"));
    for (const auto& item : items)
        EXPECT_EQ(item.last(), (std::pair<QString, QByteArray>{kMarker, "com.tessarine.app"}));
}

TEST_F(DirectPaste, PlainTextPasteWritesTheWholeFallbackTextAndTheMarkerOnly)
{
    paste(textItem("hello"), richPayload(), /*asPlainText=*/true);
    ASSERT_EQ(fake.pasteboard().items().size(), 1);
    const PasteboardRepresentations expected{{kPlain, "hello, the whole text"}, {kMarker, "com.tessarine.app"}};
    EXPECT_EQ(fake.pasteboard().items().first(), expected);
}

TEST_F(DirectPaste, PlainTextPasteWithoutPayloadWritesThePreview)
{
    paste(textItem("preview only"), std::nullopt, /*asPlainText=*/true);
    ASSERT_EQ(fake.pasteboard().items().size(), 1);
    EXPECT_EQ(fake.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kPlain, "preview only"}));
}

TEST_F(DirectPaste, ImagePastedAsPlainTextGivesItsPreviewText)
{
    ClipboardItemRecord image = textItem(QStringLiteral("图片 640×480"));
    image.kind = ClipboardItemKind::image;
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{{PasteboardType::png, QByteArray("\x89PNG", 4)}}});
    paste(image, payload, /*asPlainText=*/true);
    ASSERT_EQ(fake.pasteboard().items().size(), 1);
    EXPECT_EQ(fake.pasteboard().items().first().first().second, QStringLiteral("图片 640×480").toUtf8());
}

TEST_F(DirectPaste, RichPasteWithoutPayloadFallsBackToThePreview)
{
    paste(textItem("just text"), std::nullopt);
    ASSERT_EQ(fake.pasteboard().items().size(), 1);
    EXPECT_EQ(fake.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kPlain, "just text"}));
}

TEST_F(DirectPaste, PayloadItemsWithoutRepresentationsAreSkipped)
{
    StoredPasteboardPayload hollow;
    hollow.items.append(StoredPasteboardItem{});
    paste(textItem("fallback"), hollow);
    ASSERT_EQ(fake.pasteboard().items().size(), 1);
    EXPECT_EQ(fake.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kPlain, "fallback"}));
}

struct NothingCase {
    const char* name;
    std::optional<StoredPasteboardPayload> payload;
    bool asPlainText;
    friend void PrintTo(const NothingCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class DirectPasteNothingToWrite : public DirectPaste, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(DirectPasteNothingToWrite, FailsAndKeepsWhatTheClipboardHad)
{
    const PasteboardRepresentations before{{kPlain, "the user's own copy"}};
    fake.pasteboard().simulateCopy({before});
    const int changeCount = fake.pasteboard().changeCount();

    const auto result = paste(textItem(QString()), GetParam().payload, GetParam().asPlainText);

    EXPECT_EQ(result->outcome, PasteExecutionOutcome::failedToRestorePayload);
    EXPECT_EQ(fake.pasteboard().items(), QList<PasteboardRepresentations>{before});
    EXPECT_EQ(fake.pasteboard().changeCount(), changeCount);
    EXPECT_EQ(result->dismissals, 0);
    EXPECT_EQ(fake.keys().postCount(), 0);
}

StoredPasteboardPayload emptyFallbackPayload()
{
    StoredPasteboardPayload payload = richPayload();
    payload.plainTextFallback = QString();
    return payload;
}

INSTANTIATE_TEST_SUITE_P(
    All, DirectPasteNothingToWrite,
    ::testing::Values(NothingCase{"noPayloadRich", std::nullopt, false},
                      NothingCase{"noPayloadPlain", std::nullopt, true},
                      NothingCase{"payloadWithoutItems", StoredPasteboardPayload{}, false},
                      NothingCase{"hollowItems", StoredPasteboardPayload{{StoredPasteboardItem{}}, {}, {}}, false},
                      NothingCase{"emptyFallbackPlain", emptyFallbackPayload(), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectPaste, RefusedWriteFailsWithoutDismissingThePanel)
{
    fake.pasteboard().setRefusesWrites(true);
    const auto result = paste(textItem("hello"), richPayload());
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::failedToRestorePayload);
    EXPECT_EQ(result->dismissals, 0);
    EXPECT_EQ(fake.keys().postCount(), 0);
}

struct OutcomeCase {
    const char* name;
    bool copyOnly;
    bool enableDirectPaste;
    bool trusted;
    bool postFails;
    PasteExecutionOutcome outcome;
    int posts;
    int activations;
    /// The target pastes with the posted keys only in some of its modes (gvim).
    bool onlyInSomeModes = false;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class DirectPasteOutcome : public DirectPaste, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(DirectPasteOutcome, WritesDismissesAndPastesOnlyWhenAllowed)
{
    const OutcomeCase& c = GetParam();
    fake.workspace().setFrontApplication(terminal());
    fake.workspace().setFrontApplication(editor());
    fake.keys().setTrusted(c.trusted);
    fake.keys().setPostFails(c.postFails);
    fake.keys().setPastesOnlyInSomeModes(c.onlyInSomeModes);

    const auto result = paste(textItem("hello"), richPayload(), false, c.copyOnly, c.enableDirectPaste, terminal());

    EXPECT_EQ(result->outcome, c.outcome);
    EXPECT_EQ(result->dismissals, 1);
    EXPECT_EQ(fake.pasteboard().itemCount(), 1);
    EXPECT_EQ(fake.keys().postCount(), c.posts);
    EXPECT_EQ(fake.workspace().activations().size(), c.activations);
}

INSTANTIATE_TEST_SUITE_P(
    All, DirectPasteOutcome,
    ::testing::Values(
        OutcomeCase{"direct", false, true, true, false, PasteExecutionOutcome::pastedDirectly, 1, 1},
        OutcomeCase{"copyOnly", true, true, true, false, PasteExecutionOutcome::copiedOnlyByPreference, 0, 0},
        OutcomeCase{"directPasteOff", false, false, true, false, PasteExecutionOutcome::copiedOnlyByPreference, 0, 0},
        OutcomeCase{"copyOnlyUntrusted", true, true, false, false, PasteExecutionOutcome::copiedOnlyByPreference, 0, 0},
        OutcomeCase{"untrusted", false, true, false, false, PasteExecutionOutcome::copiedOnlyNeedsAccessibility, 0, 0},
        OutcomeCase{"postFails", false, true, true, true, PasteExecutionOutcome::copiedOnlyNeedsAccessibility, 1, 1},
        OutcomeCase{"pastesOnlyInSomeModes", false, true, true, false, PasteExecutionOutcome::pastedOnlyInSomeModes, 1,
                    1, true},
        OutcomeCase{"postFailsIntoAModalEditor", false, true, true, true,
                    PasteExecutionOutcome::copiedOnlyNeedsAccessibility, 1, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectPaste, DismissesThePanelBeforeAnyWait)
{
    const auto result = start(textItem("hello"), std::nullopt, false, false, true, std::nullopt);
    EXPECT_EQ(result->dismissals, 1);
    EXPECT_FALSE(result->outcome.has_value());
    EXPECT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
}

TEST_F(DirectPaste, ReturnsBeforeTheShortcutIsPostedAndTheEventLoopRunsMeanwhile)
{
    QElapsedTimer clock;
    clock.start();
    const auto result = start(textItem("hello"), std::nullopt, false, false, true, std::nullopt);
    EXPECT_EQ(fake.keys().postCount(), 0);
    bool otherWorkRan = false;
    QTimer::singleShot(0, [&] { otherWorkRan = true; });
    ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
    EXPECT_TRUE(otherWorkRan);
    EXPECT_GE(clock.elapsed(), DirectPasteService::pasteDelayMs - 1);
    EXPECT_EQ(fake.keys().postCount(), 1);
}

TEST_F(DirectPaste, CompletionNeverRunsInsideTheCall)
{
    fake.pasteboard().setRefusesWrites(true);
    const auto result = start(textItem("hello"), std::nullopt, false, false, true, std::nullopt);
    EXPECT_FALSE(result->outcome.has_value());
    ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
    EXPECT_TRUE(result->completionOnMainThread);
}

TEST_F(DirectPaste, ActivatesTheTargetAndPostsOnceItIsInFront)
{
    fake.workspace().setFrontApplication(editor());
    fake.workspace().setFrontApplication(terminal());
    std::optional<RunningApplication> frontAtPost;
    fake.keys().setOnPost([&] { frontAtPost = fake.workspace().frontApplication(); });

    const auto result = paste(textItem("hello"), std::nullopt, false, false, true, editor());

    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
    EXPECT_EQ(fake.workspace().activations(), QList<RunningApplication>{editor()});
    EXPECT_EQ(frontAtPost, editor());
}

struct OldTypesCase {
    const char* name;
    std::optional<RunningApplication> target;
};

class DirectPasteOldTypes : public DirectPaste, public ::testing::WithParamInterface<OldTypesCase> {};

// A program that still goes by the types the clipboard offered before the write would ask
// the new contents for a type they lack, or miss the one they add.
TEST_P(DirectPasteOldTypes, KeysWaitUntilProgramsForgetTheTypesOfferedBefore)
{
    fake.workspace().setFrontApplication(terminal());
    fake.workspace().setFrontApplication(editor());
    fake.pasteboard().keepOldTypesFor(300);
    std::optional<int> keptAtPost;
    fake.keys().setOnPost([&] { keptAtPost = fake.pasteboard().msUntilOldTypesForgotten(); });

    const auto result = paste(textItem("hello"), richPayload(), true, false, true, GetParam().target);

    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
    EXPECT_EQ(fake.keys().postCount(), 1);
    EXPECT_EQ(keptAtPost, 0);
}

INSTANTIATE_TEST_SUITE_P(All, DirectPasteOldTypes,
                         ::testing::Values(OldTypesCase{"toTheTarget", editor()},
                                           OldTypesCase{"toTheFront", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectPaste, TargetThatQuitGetsNoPasteAndNeitherDoesAnyOtherWindow)
{
    fake.workspace().setFrontApplication(editor());
    fake.workspace().terminate(editor());
    fake.workspace().setFrontApplication(terminal());
    const auto result = paste(textItem("hello"), std::nullopt, false, false, true, editor());
    EXPECT_TRUE(fake.workspace().activations().isEmpty());
    EXPECT_EQ(fake.keys().postCount(), 0);
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::copiedOnlyTargetNotActive);
    EXPECT_EQ(result->dismissals, 1);
    EXPECT_EQ(fake.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kPlain, "hello"}));
}

TEST_F(DirectPaste, ThisProgramIsNeverActivatedAsTheTarget)
{
    const RunningApplication self{kSelf, QStringLiteral("Tessarine"), 4242, 0x600001};
    fake.workspace().setFrontApplication(self);
    const auto result = paste(textItem("hello"), std::nullopt, false, false, true, self);
    EXPECT_TRUE(fake.workspace().activations().isEmpty());
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
}

TEST_F(DirectPaste, WithoutTargetPostsToWhateverIsInFront)
{
    const auto result = paste(textItem("hello"), std::nullopt, false, false, true, std::nullopt);
    EXPECT_TRUE(fake.workspace().activations().isEmpty());
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
}

TEST_F(DirectPaste, ATargetTheWindowManagerNeverBringsForwardGetsNoPasteAndNeitherDoesTheFront)
{
    fake.workspace().setFrontApplication(terminal());
    fake.workspace().setFrontApplication(editor());
    QElapsedTimer clock;
    clock.start();
    const auto result = start(textItem("hello"), std::nullopt, false, false, true, terminal());
    // The window manager keeps the editor in front.
    fake.workspace().setFrontApplication(editor());
    ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
    EXPECT_GE(clock.elapsed(), DirectPasteService::activationTimeoutMs - 1);
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::copiedOnlyTargetNotActive);
    EXPECT_EQ(fake.keys().postCount(), 0);
    EXPECT_EQ(fake.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kPlain, "hello"}));
}

TEST_F(DirectPaste, ATargetTheWindowManagerBringsForwardLateStillGetsThePaste)
{
    fake.workspace().setFrontApplication(terminal());
    fake.workspace().setFrontApplication(editor());
    const auto result = start(textItem("hello"), std::nullopt, false, false, true, terminal());
    // A busy window manager takes its time: the terminal comes forward after most of a second.
    fake.workspace().setFrontApplication(editor());
    QTimer::singleShot(800, [&] { fake.workspace().setFrontApplication(terminal()); });
    ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
    EXPECT_EQ(fake.keys().postCount(), 1);
}

// The window manager announces the target active before the keyboard focus is there: keys
// sent then would go to the window that still holds it.
TEST_F(DirectPaste, KeysWaitUntilTheKeyboardFocusFollowsTheTargetInFront)
{
    struct Case {
        const char* name;
        int focusAfterMs;  // -1: never
        PasteExecutionOutcome outcome;
        int posts;
    };
    for (const Case& c : {Case{"late", 300, PasteExecutionOutcome::pastedDirectly, 1},
                          Case{"never", -1, PasteExecutionOutcome::copiedOnlyTargetNotActive, 0}}) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        FakeWorkspace& workspace = platform.workspace();
        workspace.setFrontApplication(editor());
        workspace.setFrontApplication(terminal());
        workspace.setFocusFollowsFront(false);
        std::optional<bool> focusAtPost;
        platform.keys().setOnPost([&] { focusAtPost = workspace.activeWindowHasKeyboardFocus(); });
        std::optional<PasteExecutionOutcome> outcome;
        DirectPasteService::performPaste(platform.platform(),
                                         {.item = textItem("hello"),
                                          .enableDirectPaste = true,
                                          .targetApplication = terminal(),
                                          .selfBundleID = kSelf},
                                         nullptr, [&](PasteExecutionOutcome o) { outcome = o; });
        if (c.focusAfterMs >= 0)
            QTimer::singleShot(c.focusAfterMs, [&] { workspace.setFocusFollowsFront(true); });
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(platform.keys().postCount(), c.posts);
        if (c.posts > 0) {
            EXPECT_EQ(focusAtPost, true);
        }
        EXPECT_EQ(platform.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kPlain, "hello"}));
    }
}

// The target closes between the last look at it and the keys (0 to 15 ms after Return): the
// window behind it takes the focus and must not receive them.
struct ClosingTargetCase {
    const char* name;
    /// The key before which the target closes.
    int closesBeforeKey;
    friend void PrintTo(const ClosingTargetCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class TargetClosingAsTheKeysAreSent : public DirectPaste, public ::testing::WithParamInterface<ClosingTargetCase> {};

TEST_P(TargetClosingAsTheKeysAreSent, TypesNothingIntoTheWindowBehindAndSaysSo)
{
    fake.workspace().setFrontApplication(editor());
    fake.workspace().setFrontApplication(terminal());
    fake.keys().setOnKey([&](int key) {
        if (key != GetParam().closesBeforeKey)
            return;
        fake.workspace().terminate(terminal());
        fake.workspace().setFrontApplication(editor());
    });

    const auto result = paste(textItem("hunter2"), std::nullopt, false, false, true, terminal());

    EXPECT_EQ(result->outcome, PasteExecutionOutcome::copiedOnlyTargetNotActive);
    EXPECT_EQ(fake.keys().keysByWindow().value(editor().windowHandle), 0);
    EXPECT_EQ(fake.keys().keysByWindow().value(terminal().windowHandle), GetParam().closesBeforeKey);
    EXPECT_EQ(fake.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kPlain, "hunter2"}));
}

INSTANTIATE_TEST_SUITE_P(All, TargetClosingAsTheKeysAreSent,
                         ::testing::Values(ClosingTargetCase{"beforeTheFirstKey", 0},
                                           ClosingTargetCase{"betweenTheKeys", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectPaste, EveryKeyReachesTheTargetThatStaysInFront)
{
    fake.workspace().setFrontApplication(editor());
    fake.workspace().setFrontApplication(terminal());
    const auto result = paste(textItem("hello"), std::nullopt, false, false, true, editor());
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
    EXPECT_EQ(fake.keys().keysByWindow(), (QMap<quint64, int>{{editor().windowHandle, 2}}));
}

TEST_F(DirectPaste, ARefusedActivationRequestPostsNothing)
{
    fake.workspace().setFrontApplication(terminal());
    fake.workspace().setFrontApplication(editor());
    fake.workspace().setActivationFails(true);
    const auto result = paste(textItem("hello"), std::nullopt, false, false, true, terminal());
    EXPECT_EQ(fake.workspace().activations().size(), 1);
    EXPECT_EQ(fake.keys().postCount(), 0);
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::copiedOnlyTargetNotActive);
}

TEST_F(DirectPaste, AWindowThatComesForwardDuringThePauseGetsNoPaste)
{
    fake.workspace().setFrontApplication(terminal());
    fake.workspace().setFrontApplication(editor());
    const auto result = start(textItem("hello"), std::nullopt, false, false, true, terminal());
    // After the target was seen in front (the first step), before the shortcut (a pause later).
    QTimer::singleShot(DirectPasteService::pasteDelayMs / 5, [&] { fake.workspace().setFrontApplication(editor()); });
    ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
    EXPECT_EQ(fake.workspace().activations(), QList<RunningApplication>{terminal()});
    EXPECT_EQ(fake.keys().postCount(), 0);
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::copiedOnlyTargetNotActive);
}

TEST_F(DirectPaste, NothingHappensAfterTheContextIsDestroyed)
{
    auto context = std::make_unique<QObject>();
    const auto result = start(textItem("hello"), std::nullopt, false, false, true, std::nullopt, context.get());
    EXPECT_EQ(result->dismissals, 1);
    context.reset();
    spinEventLoop(DirectPasteService::pasteDelayMs * 4);
    EXPECT_FALSE(result->outcome.has_value());
    EXPECT_EQ(fake.keys().postCount(), 0);
}

TEST_F(DirectPaste, MarkerCarriesTheGivenIdentifierOrTheFallback)
{
    struct Case {
        const char* name;
        QString selfID;
        QByteArray marker;
    };
    for (const Case& c : {Case{"given", QStringLiteral("org.example.tessarine"), "org.example.tessarine"},
                          Case{"empty", QString(), "com.tessarine.app"}}) {
        SCOPED_TRACE(c.name);
        const auto result = start(textItem("hello"), std::nullopt, false, true, true, std::nullopt, nullptr, c.selfID);
        ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));
        ASSERT_EQ(fake.pasteboard().items().size(), 1);
        EXPECT_EQ(fake.pasteboard().items().first().last(), (std::pair<QString, QByteArray>{kMarker, c.marker}));
    }
}

// A payload still to load

class DirectPasteLoading : public DirectPaste {
protected:
    void SetUp() override { pool.setMaxThreadCount(1); }
    void TearDown() override { pool.waitForDone(); }

    std::shared_ptr<Result> startLoading(const ClipboardItemRecord& item, DirectPasteService::PayloadLoader load,
                                         QThreadPool* loaderPool, bool asPlainText = false,
                                         const std::optional<RunningApplication>& target = std::nullopt)
    {
        auto result = std::make_shared<Result>();
        DirectPasteService::performPaste(fake.platform(),
                                         {.item = item,
                                          .loadPayload = std::move(load),
                                          .loaderPool = loaderPool,
                                          .asPlainText = asPlainText,
                                          .enableDirectPaste = true,
                                          .targetApplication = target,
                                          .dismissPanelBeforePaste = [result] { ++result->dismissals; },
                                          .selfBundleID = kSelf},
                                         nullptr, [result](PasteExecutionOutcome outcome) {
                                             result->outcome = outcome;
                                             result->completionOnMainThread =
                                                 QThread::currentThread() == qApp->thread();
                                         });
        return result;
    }

    QThreadPool pool;
};

struct UnreadableCase {
    const char* name;
    std::function<void()> fail;
    bool onPool;
    bool asPlainText;
    friend void PrintTo(const UnreadableCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class DirectPasteUnreadable : public DirectPasteLoading, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(DirectPasteUnreadable, RefusesWritesNothingAndKeepsThePanel)
{
    const UnreadableCase& c = GetParam();
    const PasteboardRepresentations before{{kPlain, "the user's own copy"}};
    fake.pasteboard().simulateCopy({before});
    const int changeCount = fake.pasteboard().changeCount();

    // The item has a preview that could pass for it; it must not be written instead.
    const auto result = startLoading(
        textItem(QStringLiteral("the first 4,096 characters")),
        [&c]() -> std::optional<StoredPasteboardPayload> {
            c.fail();
            return richPayload();
        },
        c.onPool ? &pool : nullptr, c.asPlainText, terminal());
    ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));

    EXPECT_EQ(result->outcome, PasteExecutionOutcome::storedPayloadUnreadable);
    EXPECT_EQ(fake.pasteboard().items(), QList<PasteboardRepresentations>{before});
    EXPECT_EQ(fake.pasteboard().changeCount(), changeCount);
    EXPECT_EQ(result->dismissals, 0);
    EXPECT_TRUE(fake.workspace().activations().isEmpty());
    EXPECT_EQ(fake.keys().postCount(), 0);
    EXPECT_TRUE(result->completionOnMainThread);
}

INSTANTIATE_TEST_SUITE_P(
    All, DirectPasteUnreadable,
    ::testing::Values(
        UnreadableCase{"missingFile", [] { throw FileSystemError("Cannot read x.blob: No such file", ENOENT); }, true,
                       false},
        UnreadableCase{"damaged", [] { throw DecodingError("malformed binary property list"); }, true, false},
        UnreadableCase{"damagedPlain", [] { throw DecodingError("malformed binary property list"); }, true, true},
        UnreadableCase{"outOfMemory", [] { throw std::bad_alloc(); }, true, false},
        UnreadableCase{"damagedAtOnce", [] { throw DecodingError("not a binary property list"); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectPasteLoading, ThePayloadLoadsOnThePoolWhileTheEventLoopRuns)
{
    QSemaphore mayFinish;
    QThread* loadThread = nullptr;
    const auto result = startLoading(
        textItem("hello"),
        [&]() -> std::optional<StoredPasteboardPayload> {
            loadThread = QThread::currentThread();
            // Held until the event loop has run a turn of its own meanwhile.
            mayFinish.acquire();
            return richPayload();
        },
        &pool);
    EXPECT_EQ(fake.pasteboard().itemCount(), 0);
    QTimer::singleShot(0, [&] { mayFinish.release(); });
    ASSERT_TRUE(waitFor([&] { return result->outcome.has_value(); }));

    EXPECT_NE(loadThread, qApp->thread());
    EXPECT_EQ(result->outcome, PasteExecutionOutcome::pastedDirectly);
    EXPECT_EQ(fake.pasteboard().items().first().first(), (std::pair<QString, QByteArray>{kRtf, "{\\rtf1 hello}"}));
}

TEST_F(DirectPasteLoading, NothingHappensWhenTheContextGoesDuringTheLoad)
{
    QSemaphore mayFinish;
    auto context = std::make_unique<QObject>();
    auto result = std::make_shared<Result>();
    DirectPasteService::performPaste(fake.platform(),
                                     {.item = textItem("hello"),
                                      .loadPayload = [&]() -> std::optional<StoredPasteboardPayload> {
                                          mayFinish.acquire();
                                          return richPayload();
                                      },
                                      .loaderPool = &pool,
                                      .enableDirectPaste = true,
                                      .dismissPanelBeforePaste = [result] { ++result->dismissals; },
                                      .selfBundleID = kSelf},
                                     context.get(),
                                     [result](PasteExecutionOutcome outcome) { result->outcome = outcome; });
    context.reset();
    mayFinish.release();
    pool.waitForDone();
    spinEventLoop(DirectPasteService::pasteDelayMs * 4);
    EXPECT_EQ(fake.pasteboard().itemCount(), 0);
    EXPECT_EQ(result->dismissals, 0);
    EXPECT_FALSE(result->outcome.has_value());
}

TEST_F(DirectPaste, TrustQueryAsksTheKeySynthesizerWithThePromptChoice)
{
    fake.keys().setTrusted(false);
    EXPECT_FALSE(DirectPasteService::isAccessibilityTrusted(fake.keys(), false));
    EXPECT_EQ(fake.keys().promptCount(), 0);
    fake.keys().setTrusted(true);
    EXPECT_TRUE(DirectPasteService::isAccessibilityTrusted(fake.keys(), true));
    EXPECT_EQ(fake.keys().promptCount(), 1);
}

TEST_F(DirectPaste, OpeningAccessibilitySettingsOpensThePaneLocation)
{
    DirectPasteService::openAccessibilitySettings(fake.keys());
    EXPECT_EQ(fake.keys().openedLocations(),
              QStringList{"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"});
}

}  // namespace
}  // namespace tessarine
