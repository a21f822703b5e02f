#include "core/storage/PinboardTable.h"
#include "core/storage/StorageError.h"
#include "core/storage/StorageTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tessarine;
using namespace tessarine::testing;
using namespace Qt::StringLiterals;

namespace {

class ItemOperationsTest : public StorageTest {
protected:
    QString userPinboard() { return db().createPinboard(u"Mine"_s, u"#123456"_s).id; }

    qint64 rowCount() { return scalar("SELECT COUNT(*) FROM clipboard_items"); }

    std::optional<PinboardRecord> credentialsPinboard()
    {
        for (const PinboardRecord& p : db().fetchPinboards()) {
            if (p.id == PinboardRecord::credentialsPinboardID)
                return p;
        }
        return std::nullopt;
    }

    ClipboardItemRecord credentialRecord(const QString& text)
    {
        ClipboardItemRecord r = textRecord(text, m_now);
        r.pinboardID = PinboardRecord::credentialsPinboardID;
        r.isPinned = true;
        r.isSensitive = true;
        return r;
    }

    /// A capture whose payload lives in a blob file.
    ExtractedClipboardPackage largeCapture(const QString& key, const QByteArray& blob)
    {
        ClipboardItemRecord r = textRecord(u"large "_s + key, m_now);
        r.checksum = key;
        r.inlinePayload.reset();
        r.externalBlobKey = key;
        return package(r, blob);
    }

    ExtractedClipboardPackage largeCapture(const QString& key)
    {
        const QString text = QString(70'000, u'x') + key;
        const QByteArray payload = encodePayloadPropertyList(
            StoredPasteboardPayload{.items = {StoredPasteboardItem{{{u"public.utf8-plain-text"_s, text.toUtf8()}}}},
                                    .plainTextFallback = text,
                                    .fileURLStrings = {}});
        return largeCapture(key, payload);
    }
};

// --- Upsert -----------------------------------------------------------------------------------

TEST_F(ItemOperationsTest, NewCaptureIsInsertedAsBuiltWithLastUseNow)
{
    ClipboardItemRecord captured = textRecord(u"hello"_s, utc(2025, 1, 6, 8, 59, 58));
    captured.sourceBundleID = u"org.example.editor"_s;
    captured.sourceAppName = u"Editor"_s;
    captured.thumbnailPNG = QByteArray("\x89PNG");
    captured.imageWidth = 3;
    const UpsertResult result = db().upsertCapturedPackage(package(captured));

    ClipboardItemRecord expected = captured;
    expected.lastUsedAt = m_now;
    EXPECT_TRUE(result.wasInsertedNew);
    EXPECT_EQ(result.item, expected);
    EXPECT_EQ(item(captured.id), expected);
    EXPECT_EQ(result.item.useCount, 0);
}

TEST_F(ItemOperationsTest, RepeatCaptureRefreshesTheStoredRowOnly)
{
    const UpsertResult first = capture(u"same content"_s);
    db().renameItem(first.item.id, u"My title"_s);
    m_now = m_now.addSecs(60);

    ClipboardItemRecord repeat = textRecord(u"same content"_s, m_now);
    repeat.textPreview = u"a different preview"_s;
    repeat.byteCount = 999;
    const UpsertResult second = db().upsertCapturedPackage(package(repeat));

    EXPECT_FALSE(second.wasInsertedNew);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(second.item.id, first.item.id);
    EXPECT_EQ(second.item.useCount, 1);
    EXPECT_EQ(second.item.lastUsedAt, m_now);
    EXPECT_EQ(second.item.createdAt, first.item.createdAt);
    EXPECT_EQ(second.item.title, u"My title"_s);
    EXPECT_EQ(second.item.textPreview, u"same content"_s);
    EXPECT_EQ(second.item.byteCount, first.item.byteCount);
    EXPECT_EQ(item(first.item.id), second.item);
}

TEST_F(ItemOperationsTest, RepeatCaptureFillsAMissingSourceApplication)
{
    const UpsertResult first = capture(u"from nowhere"_s);
    ClipboardItemRecord repeat = textRecord(u"from nowhere"_s, m_now);
    repeat.sourceBundleID = u"org.example.browser"_s;
    repeat.sourceAppName = u"Browser"_s;
    const UpsertResult second = db().upsertCapturedPackage(package(repeat));
    EXPECT_EQ(second.item.sourceBundleID, u"org.example.browser"_s);
    EXPECT_EQ(second.item.sourceAppName, u"Browser"_s);
}

TEST_F(ItemOperationsTest, RepeatCaptureKeepsAnExistingSourceApplication)
{
    ClipboardItemRecord original = textRecord(u"sourced"_s, m_now);
    original.sourceBundleID = u"org.example.first"_s;
    original.sourceAppName = u"First"_s;
    db().upsertCapturedPackage(package(original));
    ClipboardItemRecord repeat = textRecord(u"sourced"_s, m_now);
    repeat.sourceBundleID = u"org.example.second"_s;
    repeat.sourceAppName = u"Second"_s;
    const UpsertResult second = db().upsertCapturedPackage(package(repeat));
    EXPECT_EQ(second.item.sourceBundleID, u"org.example.first"_s);
    EXPECT_EQ(second.item.sourceAppName, u"First"_s);
}

TEST_F(ItemOperationsTest, RepeatCaptureWithAPinboardFilesAndPinsAnItemThatHadNone)
{
    const UpsertResult first = capture(u"secret=hunter2"_s);
    const UpsertResult second = db().upsertCapturedPackage(package(credentialRecord(u"secret=hunter2"_s)));
    EXPECT_EQ(second.item.pinboardID, PinboardRecord::credentialsPinboardID);
    EXPECT_TRUE(second.item.isPinned);
    EXPECT_TRUE(second.item.isSensitive);
    EXPECT_EQ(second.item.id, first.item.id);
}

TEST_F(ItemOperationsTest, RepeatSensitiveCaptureLeavesAnItemOnTheUsersPinboardButFlagsIt)
{
    const QString mine = userPinboard();
    const UpsertResult first = capture(u"password: x"_s);
    db().assignPinboard(mine, first.item.id);
    const UpsertResult second = db().upsertCapturedPackage(package(credentialRecord(u"password: x"_s)));
    EXPECT_EQ(second.item.pinboardID, mine);
    EXPECT_TRUE(second.item.isSensitive);
}

TEST_F(ItemOperationsTest, RepeatCaptureNeverClearsTheSensitiveFlag)
{
    db().upsertCapturedPackage(package(credentialRecord(u"token abc"_s)));
    const UpsertResult second = capture(u"token abc"_s);
    EXPECT_TRUE(second.item.isSensitive);
    EXPECT_TRUE(second.item.isPinned);
}

TEST_F(ItemOperationsTest, CredentialCaptureRecreatesTheDeletedCredentialsPinboard)
{
    db().deletePinboard(PinboardRecord::credentialsPinboardID);
    ASSERT_FALSE(credentialsPinboard());

    const UpsertResult stored = db().upsertCapturedPackage(package(credentialRecord(u"pin 1234"_s)));
    const std::optional<PinboardRecord> pinboard = credentialsPinboard();
    ASSERT_TRUE(pinboard);
    EXPECT_EQ(*pinboard, PinboardTable::credentialsPinboard(m_now));
    EXPECT_EQ(db().fetchPinboards().first().id, PinboardRecord::credentialsPinboardID);
    EXPECT_EQ(stored.item.pinboardID, PinboardRecord::credentialsPinboardID);
}

TEST_F(ItemOperationsTest, CredentialRepeatAfterThePinboardWasDeletedAdoptsTheRecreatedPinboard)
{
    const UpsertResult first = db().upsertCapturedPackage(package(credentialRecord(u"api key"_s)));
    db().deletePinboard(PinboardRecord::credentialsPinboardID);
    db().togglePin(first.item.id);
    ASSERT_EQ(item(first.item.id)->pinboardID, std::nullopt);

    const UpsertResult second = db().upsertCapturedPackage(package(credentialRecord(u"api key"_s)));
    EXPECT_TRUE(credentialsPinboard());
    EXPECT_EQ(second.item.pinboardID, PinboardRecord::credentialsPinboardID);
    EXPECT_TRUE(second.item.isPinned);
}

TEST_F(ItemOperationsTest, FailureInsideTheUpsertRollsBackTheRecreatedPinboardToo)
{
    db().deletePinboard(PinboardRecord::credentialsPinboardID);
    const UpsertResult existing = capture(u"first"_s);
    ClipboardItemRecord clash = credentialRecord(u"second"_s);
    clash.id = existing.item.id;
    EXPECT_THROW(db().upsertCapturedPackage(package(clash)), DatabaseError);
    EXPECT_FALSE(credentialsPinboard());
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(ItemOperationsTest, LargePayloadIsWrittenToTheBlobStoreOnce)
{
    const ExtractedClipboardPackage large = largeCapture(u"aaaa"_s, "first bytes");
    db().upsertCapturedPackage(large);
    EXPECT_EQ(fileContent(blobs().fileURL(u"aaaa"_s)), QByteArray("first bytes"));

    ExtractedClipboardPackage again = largeCapture(u"aaaa"_s, "other bytes");
    again.record.id = newID();
    const UpsertResult second = db().upsertCapturedPackage(again);
    EXPECT_FALSE(second.wasInsertedNew);
    EXPECT_EQ(fileContent(blobs().fileURL(u"aaaa"_s)), QByteArray("first bytes"));
}

TEST_F(ItemOperationsTest, FailedBlobWriteStoresNothing)
{
    ASSERT_TRUE(QDir(blobFolder()).removeRecursively());
    EXPECT_THROW(db().upsertCapturedPackage(largeCapture(u"bbbb"_s)), FileSystemError);
    EXPECT_EQ(rowCount(), 0);
}

// --- Single-item updates ----------------------------------------------------------------------

TEST_F(ItemOperationsTest, RecognisedTextIsTrimmedStoredAndSearchable)
{
    const UpsertResult stored = capture(u"screenshot"_s);
    db().updateOCRText(u"  \n发票号码 12345\t "_s, stored.item.id);
    EXPECT_EQ(item(stored.item.id)->ocrText, u"发票号码 12345"_s);
    const auto found = db().searchItems(u"发票号码"_s, std::nullopt, std::nullopt, false, std::nullopt, 10);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id, stored.item.id);
}

TEST_F(ItemOperationsTest, RecognisedTextOfOnlyWhiteSpaceWritesNothing)
{
    const UpsertResult stored = capture(u"image"_s);
    const qint64 before = totalChanges();
    db().updateOCRText(u" \n\t\u3000 "_s, stored.item.id);
    EXPECT_EQ(totalChanges(), before);
    EXPECT_EQ(item(stored.item.id)->ocrText, std::nullopt);
}

TEST_F(ItemOperationsTest, MarkingUsedMovesTheItemFirstAndCountsTheUse)
{
    const UpsertResult older = capture(u"older"_s);
    m_now = m_now.addSecs(5);
    capture(u"newer"_s);
    m_now = m_now.addSecs(5);
    db().markItemUsed(older.item.id);
    const auto list = db().searchItems(QString(), std::nullopt, std::nullopt, false, std::nullopt, 10);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().id, older.item.id);
    EXPECT_EQ(list.first().useCount, 1);
    EXPECT_EQ(list.first().lastUsedAt, m_now);
}

TEST_F(ItemOperationsTest, RenamingTrimsTheTitleAndEmptyOrNoTitleClearsIt)
{
    const UpsertResult stored = capture(u"content"_s);
    db().renameItem(stored.item.id, u"  Title \n"_s);
    EXPECT_EQ(item(stored.item.id)->title, u"Title"_s);
    db().renameItem(stored.item.id, u"  "_s);
    EXPECT_EQ(item(stored.item.id)->title, std::nullopt);
    EXPECT_EQ(text("SELECT typeof(title) FROM clipboard_items WHERE id = ?", stored.item.id), u"null"_s);
    db().renameItem(stored.item.id, u"Again"_s);
    db().renameItem(stored.item.id, std::nullopt);
    EXPECT_EQ(item(stored.item.id)->title, std::nullopt);
}

TEST_F(ItemOperationsTest, AssigningAPinboardPinsAndClearingItKeepsThePin)
{
    const QString mine = userPinboard();
    const UpsertResult stored = capture(u"note"_s);
    db().assignPinboard(mine, stored.item.id);
    EXPECT_EQ(item(stored.item.id)->pinboardID, mine);
    EXPECT_TRUE(item(stored.item.id)->isPinned);
    db().assignPinboard(std::nullopt, stored.item.id);
    EXPECT_EQ(item(stored.item.id)->pinboardID, std::nullopt);
    EXPECT_TRUE(item(stored.item.id)->isPinned);

    const UpsertResult loose = capture(u"loose"_s);
    db().assignPinboard(std::nullopt, loose.item.id);
    EXPECT_FALSE(item(loose.item.id)->isPinned);
}

TEST_F(ItemOperationsTest, AssigningAPinboardThatDoesNotExistFailsAndChangesNothing)
{
    const UpsertResult stored = capture(u"note"_s);
    try {
        db().assignPinboard(u"NO-SUCH-PINBOARD"_s, stored.item.id);
        FAIL() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    EXPECT_EQ(item(stored.item.id), stored.item);
}

TEST_F(ItemOperationsTest, TogglingPinsAndUnpinningTakesTheItemOffItsPinboard)
{
    const QString mine = userPinboard();
    const UpsertResult stored = capture(u"pin me"_s);
    db().togglePin(stored.item.id);
    EXPECT_TRUE(item(stored.item.id)->isPinned);
    EXPECT_EQ(item(stored.item.id)->pinboardID, std::nullopt);
    db().assignPinboard(mine, stored.item.id);
    db().togglePin(stored.item.id);
    EXPECT_FALSE(item(stored.item.id)->isPinned);
    EXPECT_EQ(item(stored.item.id)->pinboardID, std::nullopt);
}

TEST_F(ItemOperationsTest, UpdatesOfAnUnknownItemDoNothingAndRaiseNothing)
{
    capture(u"bystander"_s);
    const qint64 before = totalChanges();
    const QString unknown = newID();
    EXPECT_NO_THROW(db().updateOCRText(u"text"_s, unknown));
    EXPECT_NO_THROW(db().markItemUsed(unknown));
    EXPECT_NO_THROW(db().renameItem(unknown, u"t"_s));
    EXPECT_NO_THROW(db().assignPinboard(u"NO-SUCH-PINBOARD"_s, unknown));
    EXPECT_NO_THROW(db().togglePin(unknown));
    EXPECT_NO_THROW(db().deleteItem(unknown));
    EXPECT_EQ(totalChanges(), before);
}

TEST_F(ItemOperationsTest, UpdatesWriteTheRowBackWithoutReplacingIt)
{
    const UpsertResult stored = capture(u"keep my rowid"_s);
    const qint64 rowid = scalar("SELECT rowid FROM clipboard_items WHERE id = ?", stored.item.id);
    db().renameItem(stored.item.id, u"renamed"_s);
    db().togglePin(stored.item.id);
    capture(u"keep my rowid"_s);
    EXPECT_EQ(scalar("SELECT rowid FROM clipboard_items WHERE id = ?", stored.item.id), rowid);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items_fts WHERE clipboard_items_fts MATCH '\"renamed\"'"), 1);
}

// --- Deleting and clearing --------------------------------------------------------------------

TEST_F(ItemOperationsTest, DeletingOneOfTwoItemsSharingABlobKeepsTheFileUntilTheLast)
{
    const UpsertResult first = db().upsertCapturedPackage(largeCapture(u"shared"_s));
    ExtractedClipboardPackage other = largeCapture(u"shared"_s);
    other.record.checksum = u"different-checksum"_s;
    const UpsertResult second = db().upsertCapturedPackage(other);
    const QString file = blobs().fileURL(u"shared"_s);

    db().deleteItem(first.item.id);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(item(first.item.id));
    db().deleteItem(second.item.id);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ItemOperationsTest, ClearingKeepsPinnedAndFiledItemsWithTheirBlobs)
{
    const QString mine = userPinboard();
    const UpsertResult pinned = db().upsertCapturedPackage(largeCapture(u"pinned-blob"_s));
    db().togglePin(pinned.item.id);
    const UpsertResult filed = db().upsertCapturedPackage(largeCapture(u"filed-blob"_s));
    db().assignPinboard(mine, filed.item.id);
    const UpsertResult credential = db().upsertCapturedPackage(package(credentialRecord(u"pw"_s)));
    const UpsertResult loose = db().upsertCapturedPackage(largeCapture(u"loose-blob"_s));
    capture(u"plain"_s);
    writeFile(blobs().fileURL(u"orphan"_s), "left over");

    db().clearUnpinnedHistory();

    EXPECT_EQ(rowCount(), 3);
    EXPECT_TRUE(item(pinned.item.id));
    EXPECT_TRUE(item(filed.item.id));
    EXPECT_TRUE(item(credential.item.id));
    EXPECT_FALSE(item(loose.item.id));
    EXPECT_TRUE(QFileInfo::exists(blobs().fileURL(u"pinned-blob"_s)));
    EXPECT_TRUE(QFileInfo::exists(blobs().fileURL(u"filed-blob"_s)));
    EXPECT_FALSE(QFileInfo::exists(blobs().fileURL(u"loose-blob"_s)));
    EXPECT_FALSE(QFileInfo::exists(blobs().fileURL(u"orphan"_s)));
}

// --- Payloads ---------------------------------------------------------------------------------

TEST_F(ItemOperationsTest, PayloadLoadsFromTheRow)
{
    const UpsertResult stored = capture(u"inline text"_s);
    const auto payload = db().loadPayload(stored.item);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->plainTextFallback, u"inline text"_s);
    EXPECT_EQ(payload->items.first().representations.value(u"public.utf8-plain-text"_s), QByteArray("inline text"));
}

TEST_F(ItemOperationsTest, PayloadLoadsFromItsBlobFile)
{
    const ExtractedClipboardPackage large = largeCapture(u"cccc"_s);
    const UpsertResult stored = db().upsertCapturedPackage(large);
    EXPECT_EQ(db().loadPayload(stored.item), decodePayloadPropertyList(large.externalBlobData->toByteArray()));
}

TEST_F(ItemOperationsTest, RecordWithoutInlinePayloadOrBlobKeyHasNoPayload)
{
    ClipboardItemRecord bare = textRecord(u"bare"_s, m_now);
    bare.inlinePayload.reset();
    EXPECT_EQ(db().loadPayload(bare), std::nullopt);
}

TEST_F(ItemOperationsTest, MissingBlobFileMakesLoadingThrow)
{
    const UpsertResult stored = db().upsertCapturedPackage(largeCapture(u"dddd"_s));
    blobs().remove(u"dddd"_s);
    EXPECT_THROW(db().loadPayload(stored.item), FileSystemError);
}

TEST_F(ItemOperationsTest, CorruptedPayloadsMakeLoadingThrowADecodingError)
{
    ClipboardItemRecord corruptInline = textRecord(u"corrupt"_s, m_now);
    corruptInline.inlinePayload = corruptInline.inlinePayload->left(30) + QByteArray(20, '\xff');
    const UpsertResult storedInline = db().upsertCapturedPackage(package(corruptInline));
    EXPECT_THROW(db().loadPayload(storedInline.item), DecodingError);

    const UpsertResult storedBlob = db().upsertCapturedPackage(largeCapture(u"eeee"_s, "not a property list"));
    EXPECT_THROW(db().loadPayload(storedBlob.item), DecodingError);
}

}  // namespace
