#include "BenchRunner.h"
#include "core/capture/ClipboardMonitor.h"

#include "app/coordinator/AppStore.h"
#include "core/models/ClipboardModels.h"
#include "core/storage/BlobStore.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/ClipboardItemTable.h"
#include "core/storage/DatabasePool.h"
#include "core/storage/PayloadPropertyList.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include "platform/fake/FakePlatform.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <random>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

constexpr qint64 kSearchLimit = 300;

// Words people copy, at fixed ranks of a Zipf-distributed vocabulary; the rest of the
// vocabulary is made of pronounceable synthetic words (English) and character pairs and
// triples (Chinese), so that a word's frequency follows its rank as in real text.
const char* const kEnglishCommon[] = {
    "the",   "of",   "and",    "to",    "in",     "is",     "it",      "for",     "on",     "with",  "as",    "at",
    "by",    "we",   "this",   "that",  "you",    "are",    "be",      "from",    "or",     "have",  "not",   "can",
    "will",  "all",  "your",   "our",   "if",     "one",    "new",     "more",    "when",   "what",  "there", "about",
    "which", "go",   "please", "time",  "work",   "file",   "project", "team",    "update", "today", "email", "number",
    "name",  "page", "price",  "order", "server", "review", "report",  "version", "data",   "user",
};
constexpr int kEnglishVocabulary = 20'000;
constexpr int kChineseVocabulary = 12'000;

// Query words and the ranks they are given.
struct PlacedWord {
    const char16_t* word;
    int rank;
};
const PlacedWord kEnglishPlaced[] = {
    {u"meeting", 300},
    {u"tomorrow", 400},
    {u"deadline", 800},
    {u"invoice", 1'200},
};
const PlacedWord kChinesePlaced[] = {
    {u"会议", 200},
    {u"今天", 40},
    {u"数据库", 800},
    {u"服务器", 1'500},
};

const char* const kSyllables[] = {
    "ka",  "lo",  "mi",  "ra",  "ten", "vor", "sil", "pa",  "dre", "nu",  "qua", "bel", "tor", "gan",
    "fi",  "wen", "ro",  "sta", "lin", "mar", "ce",  "dun", "zo",  "hal", "pri", "ves", "tu",  "ne",
    "bra", "ko",  "lem", "sar", "ti",  "mun", "gre", "da",  "pol", "fen", "ri",  "cas",
};

const char16_t kChineseCharacters[] =
    u"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学"
    u"对可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面"
    u"公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正"
    u"名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内"
    u"加化由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车"
    u"白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接"
    u"它许八持热发候林阳客需测试品户密码址话题案设计开市场深圳微付宝剪贴板历史搜索图片链接代码颜色";

class Vocabulary final {
public:
    Vocabulary(std::vector<QString> words) : m_words(std::move(words))
    {
        double total = 0;
        m_cumulative.reserve(m_words.size());
        for (size_t rank = 1; rank <= m_words.size(); ++rank) {
            total += 1.0 / double(rank);
            m_cumulative.push_back(total);
        }
    }

    const QString& pick(std::mt19937& random) const
    {
        const double x = std::uniform_real_distribution<double>(0, m_cumulative.back())(random);
        const auto at = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), x);
        return m_words[size_t(std::min<ptrdiff_t>(at - m_cumulative.begin(), ptrdiff_t(m_words.size()) - 1))];
    }

    static Vocabulary english()
    {
        std::vector<QString> words;
        for (const char* word : kEnglishCommon)
            words.push_back(QString::fromLatin1(word));
        std::mt19937 random(7);
        QSet<QString> seen(words.begin(), words.end());
        while (int(words.size()) < kEnglishVocabulary) {
            QString word;
            const int syllables = std::uniform_int_distribution<int>(2, 4)(random);
            for (int i = 0; i < syllables; ++i)
                word += QString::fromLatin1(kSyllables[random() % std::size(kSyllables)]);
            if (!seen.contains(word)) {
                seen.insert(word);
                words.push_back(word);
            }
        }
        place(words, kEnglishPlaced);
        return Vocabulary(std::move(words));
    }

    static Vocabulary chinese()
    {
        const QString characters = QString::fromUtf16(kChineseCharacters);
        std::vector<QString> words;
        std::mt19937 random(11);
        QSet<QString> seen;
        while (int(words.size()) < kChineseVocabulary) {
            const int length = std::uniform_int_distribution<int>(1, 100)(random) <= 75 ? 2 : 3;
            QString word;
            for (int i = 0; i < length; ++i)
                word += characters.at(qsizetype(random() % quint32(characters.size())));
            if (!seen.contains(word)) {
                seen.insert(word);
                words.push_back(word);
            }
        }
        place(words, kChinesePlaced);
        return Vocabulary(std::move(words));
    }

private:
    template <size_t N>
    static void place(std::vector<QString>& words, const PlacedWord (&placed)[N])
    {
        for (const PlacedWord& p : placed) {
            const QString word = QString::fromUtf16(p.word);
            words.erase(std::remove(words.begin(), words.end(), word), words.end());
            words.insert(words.begin() + (p.rank - 1), word);
        }
    }

    std::vector<QString> m_words;
    std::vector<double> m_cumulative;
};

const char* const kCodeWords[] = {
    "function", "return",  "const",  "let",    "if",      "else",    "for",      "while", "class",  "struct",
    "public",   "private", "static", "void",   "int",     "string",  "import",   "from",  "export", "async",
    "await",    "try",     "catch",  "throw",  "new",     "this",    "self",     "def",   "value",  "index",
    "count",    "result",  "error",  "config", "handler", "request", "response", "auto",  "std",    "nullptr",
};

const char* const kApps[][2] = {
    {"org.mozilla.firefox", "Firefox"},   {"org.gnome.TextEditor", "Text Editor"},
    {"code", "Visual Studio Code"},       {"org.gnome.Terminal", "Terminal"},
    {"com.tencent.WeChat", "WeChat"},     {"org.libreoffice.LibreOffice.writer", "Writer"},
    {"org.telegram.desktop", "Telegram"}, {"com.jetbrains.CLion", "CLion"},
    {"org.gnome.Nautilus", "Files"},      {"thunderbird", "Thunderbird"},
};

/// Builds a realistic mixed history: kinds, English and Chinese text of varied length
/// (mostly short, a few long), sources, a few pinned items, one payload in twenty in a blob file.
class HistoryGenerator final {
public:
    explicit HistoryGenerator(quint32 seed)
        : m_random(seed), m_english(Vocabulary::english()), m_chinese(Vocabulary::chinese())
    {}

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(m_random() & 0xFF);
        return bytes;
    }

    QString prose(int targetLength)
    {
        const int language = uniform(1, 100);
        QString text;
        while (text.size() < targetLength) {
            const bool chinese = language <= 40 || (language > 80 && chance(50));
            if (chinese) {
                text += m_chinese.pick(m_random);
                if (chance(10))
                    text += chance(70) ? u"，"_s : u"。"_s;
            } else {
                if (!text.isEmpty() && !text.endsWith(u'\n'))
                    text += u' ';
                text += m_english.pick(m_random);
                if (chance(6))
                    text += u'.';
            }
            if (chance(2))
                text += u'\n';
        }
        return text;
    }

    QString code(int targetLength)
    {
        QString text;
        int indent = 0;
        while (text.size() < targetLength) {
            text += QString(indent * 4, u' ');
            const int words = uniform(2, 6);
            for (int w = 0; w < words; ++w) {
                text += chance(70) ? QString::fromLatin1(kCodeWords[uniform(0, std::size(kCodeWords) - 1)])
                                   : m_english.pick(m_random);
                text += w + 1 < words ? u" "_s : QString();
            }
            const int ending = uniform(1, 10);
            if (ending <= 2) {
                text += u" {\n"_s;
                indent = std::min(indent + 1, 4);
            } else if (ending <= 4 && indent > 0) {
                text += u";\n"_s + QString((indent - 1) * 4, u' ') + u"}\n"_s;
                --indent;
            } else {
                text += u"(value, index);\n"_s;
            }
        }
        return text;
    }

    // Copies are mostly short: a word, a name, a line; some paragraphs; a few long documents.
    int textLength()
    {
        const int band = uniform(1, 100);
        if (band <= 50)
            return uniform(3, 40);
        if (band <= 80)
            return uniform(40, 300);
        if (band <= 95)
            return uniform(300, 2'000);
        return uniform(2'000, 12'000);
    }

    struct Generated {
        ClipboardItemRecord record;
        std::optional<QByteArray> blob;
    };

    Generated next(int index, const QDateTime& lastUsed)
    {
        const int pick = uniform(1, 100);
        const ClipboardItemKind kind = pick <= 55 ? ClipboardItemKind::text
            : pick <= 70                          ? ClipboardItemKind::code
            : pick <= 82                          ? ClipboardItemKind::link
            : pick <= 90                          ? ClipboardItemKind::image
            : pick <= 95                          ? ClipboardItemKind::file
            : pick <= 98                          ? ClipboardItemKind::color
                                                  : ClipboardItemKind::other;
        ClipboardItemRecord r;
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        r.kind = kind;
        QString fullText;
        StoredPasteboardPayload payload;
        switch (kind) {
        case ClipboardItemKind::text:
        case ClipboardItemKind::other:
            fullText = prose(textLength());
            break;
        case ClipboardItemKind::code:
            fullText = code(textLength());
            break;
        case ClipboardItemKind::link:
            fullText =
                u"https://example.com/%1/%2-%3"_s.arg(m_english.pick(m_random), m_english.pick(m_random)).arg(index);
            r.urlString = fullText;
            break;
        case ClipboardItemKind::image:
            r.imageWidth = uniform(64, 3840);
            r.imageHeight = uniform(64, 2160);
            r.thumbnailPNG = randomBytes(uniform(8'000, 25'000));
            if (chance(40))
                r.ocrText = prose(uniform(10, 400));
            break;
        case ClipboardItemKind::file: {
            QJsonArray paths;
            const int count = uniform(1, 3);
            for (int i = 0; i < count; ++i)
                paths.append(u"/home/user/Documents/%1-%2.pdf"_s.arg(m_english.pick(m_random)).arg(index + i));
            r.filePathsJSON = QString::fromUtf8(QJsonDocument(paths).toJson(QJsonDocument::Compact));
            fullText = paths.first().toString();
            for (const QJsonValue& p : paths)
                payload.fileURLStrings.append(u"file://"_s + p.toString());
            break;
        }
        case ClipboardItemKind::color:
            fullText = u"#%1"_s.arg(uniform(0, 0xFFFFFF), 6, 16, QChar(u'0')).toUpper();
            r.colorHex = fullText;
            break;
        }
        r.textPreview = fullText.left(4096);
        r.characterCount = fullText.size();
        r.lineCount = fullText.count(u'\n') + 1;

        StoredPasteboardItem item;
        if (kind == ClipboardItemKind::image) {
            item.representations.insert(u"public.png"_s, randomBytes(uniform(2'000, 50'000)));
        } else {
            item.representations.insert(u"public.utf8-plain-text"_s, fullText.toUtf8());
            if (chance(30))
                item.representations.insert(u"public.html"_s, (u"<p>"_s + fullText + u"</p>"_s).toUtf8());
            payload.plainTextFallback = fullText;
        }
        const bool inBlob = index % 20 == 7;
        if (inBlob)
            item.representations.insert(u"public.tiff"_s, randomBytes(uniform(66'000, 90'000)));
        payload.items.append(item);
        const QByteArray bytes = encodePayloadPropertyList(payload);
        r.byteCount = bytes.size();
        r.checksum = QString::fromLatin1(
            QCryptographicHash::hash(bytes + QByteArray::number(index), QCryptographicHash::Sha256).toHex());

        Generated generated;
        if (inBlob) {
            r.externalBlobKey = r.checksum;
            generated.blob = bytes;
        } else {
            r.inlinePayload = bytes;
        }
        if (chance(70)) {
            const auto& app = kApps[uniform(0, std::size(kApps) - 1)];
            r.sourceBundleID = QString::fromLatin1(app[0]);
            r.sourceAppName = QString::fromLatin1(app[1]);
        }
        r.isPinned = chance(2);
        r.createdAt = lastUsed.addSecs(-uniform(0, 86'400));
        r.lastUsedAt = lastUsed;
        r.useCount = chance(20) ? uniform(1, 9) : 0;
        generated.record = std::move(r);
        return generated;
    }

private:
    std::mt19937 m_random;
    Vocabulary m_english;
    Vocabulary m_chinese;
};

/// A history of `count` items on disk, built once per size and shared by the benchmarks.
class StoredHistory final {
public:
    explicit StoredHistory(int count) : m_count(count)
    {
        m_blobs = std::make_unique<BlobStore>(m_folder.path() + u"/Tessarine/Blobs"_s);
        open();
        HistoryGenerator generator(quint32(20'250'106 + count));
        // Spread over the last 60 days, newest last, so every item is within a 90-day retention.
        const qint64 span = 60LL * 86'400'000;
        constexpr int batch = 2'000;
        for (int start = 0; start < count; start += batch) {
            std::vector<HistoryGenerator::Generated> items;
            for (int i = start; i < std::min(count, start + batch); ++i)
                items.push_back(generator.next(i, m_now.addMSecs(-span + span * i / count)));
            for (const auto& generated : items) {
                if (generated.blob)
                    m_blobs->write(*generated.blob, *generated.record.externalBlobKey);
            }
            m_database->dbWriter().write([&](SQLite::Database& db) {
                for (const auto& generated : items)
                    ClipboardItemTable::insert(db, generated.record);
            });
        }
    }

    /// Searches and openings read one history per size; the writing benchmarks get their own,
    /// so that what they add never reaches the figures of the others.
    enum class Use { reading, writing, coordinator };
    static StoredHistory& shared(int count, Use use)
    {
        static std::map<std::pair<int, Use>, StoredHistory*> histories;
        StoredHistory*& history = histories[{count, use}];
        if (!history)
            history = &BenchFixtures::keep(std::make_unique<StoredHistory>(count));
        return *history;
    }

    qint64 unpinnedCount()
    {
        return m_database->dbWriter().read([](SQLite::Database& db) {
            return qint64(
                db.execAndGet("SELECT COUNT(*) FROM clipboard_items WHERE isPinned = 0 AND pinboardID IS NULL")
                    .getInt64());
        });
    }

    void open()
    {
        m_database.reset();
        m_database = std::make_unique<ClipboardDatabase>(databasePath(), *m_blobs, [this] { return m_now; });
    }

    QString databasePath() const { return m_folder.path() + u"/Tessarine/tessarine.sqlite"_s; }
    QString dataFolder() const { return m_folder.path() + u"/Tessarine"_s; }
    const QDateTime& now() const { return m_now; }
    ClipboardDatabase& database() { return *m_database; }
    BlobStore& blobs() { return *m_blobs; }
    /// Moves the clock on, so each write is the newest.
    QDateTime tick() { return m_now = m_now.addMSecs(1); }
    int count() const { return m_count; }

private:
    int m_count;
    QTemporaryDir m_folder;
    QDateTime m_now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    std::unique_ptr<BlobStore> m_blobs;
    std::unique_ptr<ClipboardDatabase> m_database;
};

ExtractedClipboardPackage newTextCapture(StoredHistory& history, int serial)
{
    const QString text = u"新的剪贴内容 fresh clipboard text %1 with a few more words"_s.arg(serial);
    const QByteArray payload = encodePayloadPropertyList(
        StoredPasteboardPayload{.items = {StoredPasteboardItem{{{u"public.utf8-plain-text"_s, text.toUtf8()}}}},
                                .plainTextFallback = text,
                                .fileURLStrings = {}});
    const QDateTime now = history.tick();
    return ExtractedClipboardPackage{
        .record =
            ClipboardItemRecord{
                .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                .checksum =
                    QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex()),
                .kind = ClipboardItemKind::text,
                .textPreview = text,
                .characterCount = text.size(),
                .lineCount = 1,
                .byteCount = payload.size(),
                .sourceBundleID = u"org.gnome.TextEditor"_s,
                .sourceAppName = u"Text Editor"_s,
                .inlinePayload = payload,
                .createdAt = now,
                .lastUsedAt = now,
            },
        .externalBlobData = std::nullopt,
        .rawImageDataForOCR = std::nullopt,
    };
}

struct SearchShape {
    const char* name;
    QString query;
    std::optional<ClipboardItemKind> kind;
};

const SearchShape kSearchShapes[] = {
    {"Empty", QString(), std::nullopt},
    {"LongWord", u"deadline"_s, std::nullopt},
    {"TwoLongWords", u"meeting tomorrow"_s, std::nullopt},
    {"ShortWord", u"go"_s, std::nullopt},
    {"Chinese2", u"会议"_s, std::nullopt},
    {"Chinese3", u"数据库"_s, std::nullopt},
    {"KindAndWord", u"return"_s, ClipboardItemKind::code},
    {"CommonLongWord", u"the"_s, std::nullopt},
    // Short words at the two ends: one that no item holds reads every row, a common
    // Chinese character stops early.
    {"ShortWordNoMatch", u"zq"_s, std::nullopt},
    {"Chinese1", u"会"_s, std::nullopt},
    {"KindAndShortWord", u"go"_s, ClipboardItemKind::code},
};

void BM_Storage_Search(benchmark::State& state)
{
    const SearchShape& shape = kSearchShapes[state.range(0)];
    StoredHistory& history = StoredHistory::shared(int(state.range(1)), StoredHistory::Use::reading);
    state.SetLabel(shape.name);
    // How selective the query is: rows matching without the limit.
    const qint64 matches =
        history.database()
            .searchItems(shape.query, shape.kind, std::nullopt, false, std::nullopt, std::numeric_limits<qint64>::max())
            .size();
    qint64 found = 0;
    for (auto _ : state) {
        const QList<ClipboardItemRecord> items =
            history.database().searchItems(shape.query, shape.kind, std::nullopt, false, std::nullopt, kSearchLimit);
        found = items.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["listed"] = double(found);
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_Storage_Search)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kSearchShapes)) - 1, 1), {10'000, 100'000}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Storage_OpenExistingFile(benchmark::State& state)
{
    StoredHistory& history = StoredHistory::shared(2'000, StoredHistory::Use::reading);
    for (auto _ : state)
        history.open();
}
BENCHMARK(BM_Storage_OpenExistingFile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Storage_UpsertNewItem(benchmark::State& state)
{
    StoredHistory& history = StoredHistory::shared(int(state.range(0)), StoredHistory::Use::writing);
    static int serial = 0;
    const ExtractedClipboardPackage capture = newTextCapture(history, ++serial);
    for (auto _ : state) {
        const UpsertResult result = history.database().upsertCapturedPackage(capture);
        benchmark::DoNotOptimize(result.wasInsertedNew);
    }
}
// One capture per repetition, so the median is that of single captures; the mean also carries
// the occasional index merge and log checkpoint.
BENCHMARK(BM_Storage_UpsertNewItem)
    ->Arg(2'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(501)
    ->ReportAggregatesOnly(true);

void BM_Storage_UpsertRepeat(benchmark::State& state)
{
    StoredHistory& history = StoredHistory::shared(int(state.range(0)), StoredHistory::Use::writing);
    const ExtractedClipboardPackage capture = newTextCapture(history, -1);
    history.database().upsertCapturedPackage(capture);
    for (auto _ : state) {
        const UpsertResult result = history.database().upsertCapturedPackage(capture);
        benchmark::DoNotOptimize(result.item.useCount);
    }
}
BENCHMARK(BM_Storage_UpsertRepeat)
    ->Arg(2'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(501)
    ->ReportAggregatesOnly(true);

void BM_Storage_PruneHistory2100To2000(benchmark::State& state)
{
    static StoredHistory& history = BenchFixtures::keep(std::make_unique<StoredHistory>(2'000));
    static int serial = 1'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        for (qint64 i = history.unpinnedCount(); i < 2'100; ++i)
            history.database().upsertCapturedPackage(newTextCapture(history, ++serial));
        state.ResumeTiming();
        const int deleted = history.database().pruneHistory(2'000, 90);
        benchmark::DoNotOptimize(deleted);
    }
}
BENCHMARK(BM_Storage_PruneHistory2100To2000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Storage_PruneSurplusOfOne(benchmark::State& state)
{
    StoredHistory& history = StoredHistory::shared(int(state.range(0)), StoredHistory::Use::writing);
    static int serial = 2'000'000;
    const int limit = int(history.unpinnedCount());
    for (auto _ : state) {
        state.PauseTiming();
        history.database().upsertCapturedPackage(newTextCapture(history, ++serial));
        state.ResumeTiming();
        const int deleted = history.database().pruneHistory(limit, 90);
        benchmark::DoNotOptimize(deleted);
    }
}
// A full history at its limit: each capture leaves one item to delete.
BENCHMARK(BM_Storage_PruneSurplusOfOne)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Storage_FetchStorageStats(benchmark::State& state)
{
    StoredHistory& history = StoredHistory::shared(int(state.range(0)), StoredHistory::Use::reading);
    for (auto _ : state) {
        const StorageStats stats = history.database().fetchStorageStats();
        benchmark::DoNotOptimize(stats.totalItems);
    }
}
BENCHMARK(BM_Storage_FetchStorageStats)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The one-time work of the first start after the upgrade that adds the index of short words:
// every row's searched columns tokenized again. The file's size with it is reported too.
void BM_Storage_BuildCharacterPairs(benchmark::State& state)
{
    StoredHistory& history = StoredHistory::shared(int(state.range(0)), StoredHistory::Use::reading);
    for (auto _ : state) {
        history.database().dbWriter().write([](SQLite::Database& db) {
            db.exec("INSERT INTO clipboard_items_pairs(clipboard_items_pairs) VALUES ('rebuild')");
        });
    }
    const auto pages = [&](const char* sql) {
        return history.database().dbWriter().read([&](SQLite::Database& db) {
            SQLite::Statement statement(db, sql);
            statement.executeStep();
            return double(statement.getColumn(0).getInt64());
        });
    };
    const double pageSize = pages("PRAGMA page_size");
    state.counters["fileMiB"] = pages("PRAGMA page_count") * pageSize / (1024.0 * 1024.0);
    state.counters["indexMiB"] =
        pages("SELECT coalesce(sum(length(block)), 0) FROM clipboard_items_pairs_data") / (1024.0 * 1024.0);
}
BENCHMARK(BM_Storage_BuildCharacterPairs)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

/// The coordinator over a stored history of `count` items whose count limit the history has
/// just reached, so every new copy also prunes one item (or none for an empty history).
struct FullCoordinator {
    FakePlatform fake;
    StoredHistory* history = nullptr;
    std::unique_ptr<QTemporaryDir> emptyFolder;
    std::unique_ptr<AppStore> store;

    explicit FullCoordinator(int count)
    {
        QString folder;
        AppSettings settings;
        if (count > 0) {
            history = &StoredHistory::shared(count, StoredHistory::Use::coordinator);
            folder = history->dataFolder();
            fake.clock().setNow(history->now());
            settings.maxHistoryCount = history->unpinnedCount();
        } else {
            emptyFolder = std::make_unique<QTemporaryDir>();
            folder = emptyFolder->path();
            fake.clock().setNow(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
        }
        settings.retentionDays = 90;
        settings.playSoundEffects = false;
        settings.enableImageOCR = false;
        AppSettings::save(settings, fake.userDefaults());
        store = std::make_unique<AppStore>(fake.platform(), folder);
        // Captures are driven by hand below; no poll timer adds noise.
        store->monitor().stop();
    }

    static FullCoordinator& shared(int count)
    {
        static std::map<int, FullCoordinator*> coordinators;
        FullCoordinator*& coordinator = coordinators[count];
        if (!coordinator)
            coordinator = &BenchFixtures::keep(std::make_unique<FullCoordinator>(count));
        return *coordinator;
    }
};

/// The main thread's whole work for one new copy: capture pass (extraction), store, prune,
/// statistics and list reload.
void BM_Coordinator_CaptureNewCopy(benchmark::State& state)
{
    FullCoordinator& full = FullCoordinator::shared(int(state.range(0)));
    ClipboardMonitor& monitor = full.store->monitor();
    static int serial = 3'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        full.fake.clock().setNow(full.fake.clock().now().addMSecs(1));
        const QString text = u"新的剪贴内容 a fresh copy %1 with a few more words"_s.arg(++serial);
        full.fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, text.toUtf8()}}});
        monitor.pollStep();
        monitor.stop();
        state.ResumeTiming();
        monitor.capturePass();
        awaitStoredCaptures(*full.store);
    }
    state.counters["listed"] = double(full.store->items().size());
}
BENCHMARK(BM_Coordinator_CaptureNewCopy)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::atomic<qint64> lastCommitNs{0};

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int noteCommit(void*)
{
    lastCommitNs.store(steadyNs());
    return 0;
}

/// The window between a copy's commit to the file and its showing on top of the list: what a
/// kill -9 in between leaves is in the file, never a shown copy that is not. Timed by hand from
/// SQLite's commit hook on the writer's connection to the list's change; the counter "toCommit"
/// is the time from the capture pass to the commit.
void BM_Coordinator_CopyCommitToShown(benchmark::State& state)
{
    FullCoordinator& full = FullCoordinator::shared(int(state.range(0)));
    ClipboardMonitor& monitor = full.store->monitor();
    full.store->database().dbWriter().write(
        [](SQLite::Database& db) { sqlite3_commit_hook(db.getHandle(), &noteCommit, nullptr); });
    static int serial = 5'000'000;
    double toCommitMs = 0;
    for (auto _ : state) {
        full.fake.clock().setNow(full.fake.clock().now().addMSecs(1));
        const QString text = u"提交窗口 a copy timed to its commit %1"_s.arg(++serial);
        full.fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, text.toUtf8()}}});
        monitor.pollStep();
        monitor.stop();
        lastCommitNs.store(0);
        qint64 shownNs = 0;
        const QMetaObject::Connection shown =
            QObject::connect(full.store.get(), &AppStore::itemsChanged, full.store.get(), [&] {
                if (!shownNs && !full.store->items().isEmpty() && full.store->items().constFirst().textPreview == text)
                    shownNs = steadyNs();
            });
        const qint64 startNs = steadyNs();
        monitor.capturePass();
        awaitStoredCaptures(*full.store);
        QObject::disconnect(shown);
        const qint64 committedNs = lastCommitNs.load();
        if (!shownNs || !committedNs) {
            state.SkipWithError("the copy was not shown or not committed");
            break;
        }
        state.SetIterationTime(double(shownNs - committedNs) / 1e9);
        toCommitMs += double(committedNs - startNs) / 1e6;
    }
    full.store->database().dbWriter().write(
        [](SQLite::Database& db) { sqlite3_commit_hook(db.getHandle(), nullptr, nullptr); });
    state.counters["toCommitMs"] = toCommitMs / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(BM_Coordinator_CopyCommitToShown)
    ->Arg(0)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tessarine
