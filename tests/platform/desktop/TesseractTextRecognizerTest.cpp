#include "platform/desktop/TesseractTextRecognizer.h"

#include "core/ocr/VisionOCRService.h"
#include "support/GeneratedImages.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <utility>

namespace tessarine {
namespace {

// The recognition process as built beside the program.
const QString kProgram = QStringLiteral(TESSARINE_RECOGNIZE_TEXT_PROGRAM);
const QString kCjkFamily = QStringLiteral("Noto Sans CJK SC");
const QString kEnglishLine = QStringLiteral("Invoice 2048 paid in full");
const QString kChineseLine = QStringLiteral("剪贴板历史记录");

QByteArray encode(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Black printed lines on white, in the CJK font, one line under the other.
QImage renderLines(const QStringList& lines, QSize size = QSize(1000, 260))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(kCjkFamily);
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = 80;
    for (const QString& line : lines) {
        painter.drawText(40, y, line);
        y += 90;
    }
    painter.end();
    return image;
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return chunk + crc;
}

// A small PNG whose header announces width × height; it holds one row of pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 0;  // greyscale
    const QByteArray oneRow = QByteArray(1, '\0') + QByteArray(int(width), '\xff');
    const QByteArray idat = qCompress(oneRow).mid(4);  // a bare zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

// A process as /proc shows it; none once it is gone (reaped).
struct ProcessStatus {
    char state = '?';
    qint64 parent = 0;
    int nice = 0;
};

std::optional<ProcessStatus> processStatus(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    // The fields after the command's name, which may hold spaces, from the state on.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 17)
        return std::nullopt;
    return ProcessStatus{fields[0].isEmpty() ? '?' : fields[0][0], fields[1].toLongLong(), fields[16].toInt()};
}

class Tesseract : public ::testing::Test {
protected:
    struct Answer {
        bool called = false;
        std::optional<QStringList> lines;
        bool onMainThread = false;
    };

    std::shared_ptr<Answer> recognize(TesseractTextRecognizer& recognizer, const QByteArray& bytes,
                                      QObject* context = nullptr)
    {
        auto answer = std::make_shared<Answer>();
        recognizer.recognizeLines(bytes, context, [answer](std::optional<QStringList> lines) {
            answer->called = true;
            answer->lines = std::move(lines);
            answer->onMainThread = QThread::currentThread() == qApp->thread();
        });
        return answer;
    }

    std::optional<QStringList> recognizeNow(const QByteArray& bytes)
    {
        auto answer = recognize(recognizer, bytes);
        EXPECT_TRUE(waitFor([&] { return answer->called; }, 60000));
        EXPECT_TRUE(answer->onMainThread);
        return answer->lines;
    }

    TesseractTextRecognizer recognizer{
        TesseractTextRecognizer::defaultLanguages, {}, TesseractTextRecognizer::defaultEngineIdleRelease, kProgram};
};

TEST_F(Tesseract, RecognisesAnEnglishAndAChineseLine)
{
    ASSERT_TRUE(QFontDatabase::families().contains(kCjkFamily)) << "fonts-noto-cjk is missing";
    const auto lines = recognizeNow(encode(renderLines({kEnglishLine, kChineseLine})));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{kEnglishLine, kChineseLine}));
}

TEST_F(Tesseract, ServiceJoinsTheTwoLinesWithOneLineFeed)
{
    ASSERT_TRUE(QFontDatabase::families().contains(kCjkFamily)) << "fonts-noto-cjk is missing";
    std::optional<QString> text;
    bool called = false;
    VisionOCRService::recognizeText(recognizer, encode(renderLines({kEnglishLine, kChineseLine}), "JPEG"), nullptr,
                                    [&](std::optional<QString> result) {
                                        called = true;
                                        text = std::move(result);
                                    });
    ASSERT_TRUE(waitFor([&] { return called; }, 60000));
    EXPECT_EQ(text, kEnglishLine + u'\n' + kChineseLine);
}

TEST_F(Tesseract, TransparentImageIsReadOnWhite)
{
    QImage image(1000, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(kCjkFamily);
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(40, 90, kEnglishLine);
    painter.end();
    const auto lines = recognizeNow(encode(image));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList{kEnglishLine});
}

struct NoTextCase {
    const char* name;
    QByteArray bytes;
    friend void PrintTo(const NoTextCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class TesseractNoText : public Tesseract, public ::testing::WithParamInterface<NoTextCase> {};

TEST_P(TesseractNoText, GivesNoText)
{
    EXPECT_EQ(recognizeNow(GetParam().bytes), std::nullopt);
}

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

INSTANTIATE_TEST_SUITE_P(All, TesseractNoText,
                         ::testing::Values(NoTextCase{"notAnImage", QByteArray("this is not an image at all")},
                                           NoTextCase{"empty", QByteArray()},
                                           NoTextCase{"onePixel", encode(blankImage(QSize(1, 1)))},
                                           NoTextCase{"blankPage", encode(blankImage(QSize(800, 300)))},
                                           NoTextCase{"truncatedPng", encode(renderLines({kEnglishLine})).left(200)},
                                           NoTextCase{"hugeHeader", pngHeaderOnly(20000, 20000)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TesseractDecode, HugeHeaderIsRefusedBeforeDecoding)
{
    const QByteArray bytes = pngHeaderOnly(20000, 20000);
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        ASSERT_EQ(reader.size(), QSize(20000, 20000));
    }
    EXPECT_TRUE(TesseractTextRecognizer::decodeImage(bytes).isNull());
}

TEST(TesseractDecode, ImageWiderThanTheLimitIsRefusedThoughItWouldDecode)
{
    const QByteArray wide = encode(blankImage(QSize(TesseractTextRecognizer::maxImageSide + 1, 1)));
    QImage direct;
    ASSERT_TRUE(direct.loadFromData(wide));
    EXPECT_TRUE(TesseractTextRecognizer::decodeImage(wide).isNull());
    EXPECT_FALSE(TesseractTextRecognizer::decodeImage(encode(blankImage(QSize(1920, 1080)))).isNull());
}

TEST(TesseractDecode, HeaderOverThePixelBudgetIsRefused)
{
    EXPECT_TRUE(TesseractTextRecognizer::decodeImage(pngHeaderOnly(10000, 9000)).isNull());
}

// Recognition has a pixel cap of its own, below the decoding cap: sizes around it.
struct PixelCapCase {
    const char* name;
    QByteArray (*make)();
    QSize size;
    bool decodes;
    friend void PrintTo(const PixelCapCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const PixelCapCase kPixelCapCases[] = {
    {"PngAtTheCap", [] { return test::solidPng(6000, 4000, false); }, {6000, 4000}, true},
    {"PngOneRowOverTheCap", [] { return test::solidPng(6000, 4001, false); }, {6000, 4001}, false},
    {"GifAtTheCap", [] { return test::tinyGif(6000, 4000); }, {6000, 4000}, true},
    {"GifOneRowOverTheCap", [] { return test::tinyGif(6000, 4001); }, {6000, 4001}, false},
    {"Gif32272x1036", [] { return test::tinyGif(32272, 1036); }, {32272, 1036}, false},
};

class TesseractPixelCap : public ::testing::TestWithParam<PixelCapCase> {};

TEST_P(TesseractPixelCap, DecodesOnlyWithinItsOwnCap)
{
    static_assert(TesseractTextRecognizer::maxImagePixels == 24'000'000);
    const QImage image = TesseractTextRecognizer::decodeImage(GetParam().make());
    EXPECT_EQ(!image.isNull(), GetParam().decodes);
    if (GetParam().decodes) {
        EXPECT_EQ(image.size(), GetParam().size);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TesseractPixelCap, ::testing::ValuesIn(kPixelCapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TesseractPixelCap, ImageAboveTheCapIsAnsweredWithoutLoadingTheEngine)
{
    TesseractTextRecognizer fresh(TesseractTextRecognizer::defaultLanguages, {},
                                  TesseractTextRecognizer::defaultEngineIdleRelease, kProgram);
    bool called = false;
    std::optional<QStringList> lines = QStringList{"unset"};
    fresh.recognizeLines(test::tinyGif(32272, 1036), nullptr, [&](std::optional<QStringList> result) {
        called = true;
        lines = std::move(result);
    });
    ASSERT_TRUE(waitFor([&] { return called; }, 60000));
    EXPECT_EQ(lines, std::nullopt);
    EXPECT_FALSE(fresh.isEngineLoaded());
}

TEST(TesseractLanguages, MissingLanguageGivesNoTextEvenForClearEnglish)
{
    TesseractTextRecognizer partial(QStringLiteral("eng+tessarine_missing_language"), {},
                                    TesseractTextRecognizer::defaultEngineIdleRelease, kProgram);
    bool called = false;
    std::optional<QStringList> lines = QStringList{"unset"};
    partial.recognizeLines(encode(renderLines({kEnglishLine})), nullptr, [&](std::optional<QStringList> result) {
        called = true;
        lines = std::move(result);
    });
    ASSERT_TRUE(waitFor([&] { return called; }, 60000));
    EXPECT_EQ(lines, std::nullopt);
}

TEST(TesseractLanguages, MissingLanguageIsNotAskedForAgain)
{
    TesseractTextRecognizer partial(QStringLiteral("eng+tessarine_missing_language"), {}, std::chrono::minutes(1),
                                    kProgram);
    const QByteArray image = encode(renderLines({kEnglishLine}));
    int answered = 0;
    partial.recognizeLines(image, nullptr, [&](std::optional<QStringList>) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return answered == 1; }, 60000));
    // While a later request waits behind this one, a process started for it would still run.
    partial.recognizeLines(image, nullptr, [&](std::optional<QStringList>) { ++answered; });
    auto runningAtTheNext = std::make_shared<std::atomic<qint64>>(-1);
    partial.recognizeLines(
        [&partial, runningAtTheNext]() -> std::optional<QByteArray> {
            *runningAtTheNext = partial.engineProcessId();
            return std::nullopt;
        },
        nullptr, [&](std::optional<QStringList>) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return answered == 3; }, 60000));
    EXPECT_EQ(runningAtTheNext->load(), 0);
    EXPECT_FALSE(partial.isEngineLoaded());
}

TEST_F(Tesseract, NothingIsDeliveredOnceTheContextIsGone)
{
    auto context = std::make_unique<QObject>();
    auto gone = recognize(recognizer, encode(renderLines({kEnglishLine})), context.get());
    context.reset();
    // A later request on the same worker answers only after the first one ended.
    auto later = recognize(recognizer, QByteArray("not an image"));
    ASSERT_TRUE(waitFor([&] { return later->called; }, 60000));
    spinEventLoop(20);
    EXPECT_FALSE(gone->called);
}

TEST(TesseractLifetime, DestroyingTheRecognizerWithWorkPendingAnswersNothing)
{
    bool called = false;
    {
        TesseractTextRecognizer shortLived(TesseractTextRecognizer::defaultLanguages, {},
                                           TesseractTextRecognizer::defaultEngineIdleRelease, kProgram);
        for (int i = 0; i < 3; ++i)
            shortLived.recognizeLines(encode(renderLines({kEnglishLine})), nullptr,
                                      [&](std::optional<QStringList>) { called = true; });
    }
    spinEventLoop(50);
    EXPECT_FALSE(called);
}

// Destroyed in the middle of a page, the recognizer does not wait for the page: its process is
// ended and reaped.
TEST(TesseractLifetime, DestroyingTheRecognizerEndsItsProcessMidPage)
{
    const QByteArray image = encode(renderLines({kEnglishLine, kChineseLine}));
    auto running = std::make_shared<std::atomic<qint64>>(0);
    bool secondCalled = false;
    {
        TesseractTextRecognizer shortLived(TesseractTextRecognizer::defaultLanguages, {}, std::chrono::minutes(1),
                                           kProgram);
        TesseractTextRecognizer* recognizer = &shortLived;
        shortLived.recognizeLines(image, nullptr, [](std::optional<QStringList>) {});
        // Read while the first page's process runs: the queue still had this request.
        shortLived.recognizeLines(
            [recognizer, running, image]() -> std::optional<QByteArray> {
                *running = recognizer->engineProcessId();
                return image;
            },
            nullptr, [&](std::optional<QStringList>) { secondCalled = true; });
        ASSERT_TRUE(waitFor([&] { return running->load() != 0; }, 60000));
        ASSERT_TRUE(processStatus(running->load()));
    }
    EXPECT_FALSE(processStatus(running->load()).has_value());
    spinEventLoop(50);
    EXPECT_FALSE(secondCalled);
}

// A process that dies on a page (as Tesseract crashing on a hostile image would) costs that
// page's answer only: the next page gets a fresh process.
TEST_F(Tesseract, AProcessThatDiesOnAPageFailsThatPageOnly)
{
    TesseractTextRecognizer kept(TesseractTextRecognizer::defaultLanguages, {}, std::chrono::minutes(1), kProgram);
    const QByteArray image = encode(renderLines({kEnglishLine}));
    auto first = recognize(kept, image);
    ASSERT_TRUE(waitFor([&] { return first->called; }, 60000));
    ASSERT_EQ(first->lines, QStringList{kEnglishLine});
    const qint64 died = kept.engineProcessId();
    ASSERT_GT(died, 0);

    auto killed = std::make_shared<Answer>();
    kept.recognizeLines(
        [died, image]() -> std::optional<QByteArray> {
            // Dead before the page reaches it: a zombie has closed its end.
            kill(pid_t(died), SIGKILL);
            for (;;) {
                const std::optional<ProcessStatus> status = processStatus(died);
                if (!status || status->state == 'Z')
                    break;
                QThread::msleep(1);
            }
            return image;
        },
        nullptr,
        [killed](std::optional<QStringList> lines) {
            killed->called = true;
            killed->lines = std::move(lines);
        });
    ASSERT_TRUE(waitFor([&] { return killed->called; }, 60000));
    EXPECT_EQ(killed->lines, std::nullopt);
    // Reaped, not left a zombie.
    EXPECT_FALSE(processStatus(died).has_value());

    auto next = recognize(kept, image);
    ASSERT_TRUE(waitFor([&] { return next->called; }, 60000));
    EXPECT_EQ(next->lines, QStringList{kEnglishLine});
    EXPECT_NE(kept.engineProcessId(), died);
}

// A process that ends at once or is not there at all gives failed answers, never a hang.
TEST(TesseractProcess, AProcessThatGivesNoAnswerFailsEachPage)
{
    const QByteArray image = encode(renderLines({kEnglishLine}));
    for (const QString& program : {QStringLiteral("/bin/true"), kProgram + QStringLiteral(".missing")}) {
        SCOPED_TRACE(program.toStdString());
        ASSERT_TRUE(program.endsWith(u".missing") || QFile::exists(program));
        TesseractTextRecognizer broken(TesseractTextRecognizer::defaultLanguages, {}, std::chrono::minutes(1), program);
        int answered = 0;
        std::optional<QStringList> lines = QStringList{"unset"};
        for (int i = 0; i < 2; ++i)
            broken.recognizeLines(image, nullptr, [&](std::optional<QStringList> result) {
                ++answered;
                lines = std::move(result);
            });
        ASSERT_TRUE(waitFor([&] { return answered == 2; }, 60000));
        EXPECT_EQ(lines, std::nullopt);
        EXPECT_FALSE(broken.isEngineLoaded());
    }
}

// The process ends with the program, whether the program quits or is killed, and never
// lingers on its own: at the end of its input, or when the thread that started it dies.
TEST(TesseractProcess, EndsWithItsParent)
{
    for (const bool killParent : {false, true}) {
        SCOPED_TRACE(killParent ? "parent killed" : "input closed");
        // A shell stands in for the program. The process reads a pipe only this test writes to, so
        // that the shell's death alone does not end its input.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("input")));
        ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
        int input = open(fifo.constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(input, 0);
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("\"$0\" eng '' <\"$1\" & echo $!; wait"), kProgram,
                     QFile::decodeName(fifo)});
        ASSERT_TRUE(shell.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return shell.canReadLine(); }, 10000));
        const qint64 pid = shell.readLine().trimmed().toLongLong();
        const qint64 shellPid = shell.processId();
        // An empty request is answered as failed once the process runs its loop, past its set-up.
        ASSERT_EQ(write(input, "\0\0\0\0", 4), 4);
        ASSERT_TRUE(waitFor([&] { return shell.bytesAvailable() >= 5; }, 10000));
        EXPECT_EQ(shell.read(5), QByteArray("\x02\0\0\0\0", 5));
        const std::optional<ProcessStatus> running = processStatus(pid);
        ASSERT_TRUE(running);
        EXPECT_EQ(running->parent, shellPid);
        if (killParent)
            kill(pid_t(shellPid), SIGKILL);
        else
            close(std::exchange(input, -1));
        EXPECT_TRUE(shell.waitForFinished());
        // Once orphaned, whoever adopts it reaps it; a zombie has ended all the same.
        EXPECT_TRUE(waitFor(
            [&] {
                const std::optional<ProcessStatus> status = processStatus(pid);
                return !status || status->state == 'Z';
            },
            10000));
        if (input >= 0)
            close(input);
    }
}

// An idle engine is released, and the next request loads it again.
TEST_F(Tesseract, AnIdleEngineIsReleasedAndLoadedAgainOnTheNextRequest)
{
    TesseractTextRecognizer quick(TesseractTextRecognizer::defaultLanguages, {}, std::chrono::milliseconds(200),
                                  kProgram);
    EXPECT_FALSE(quick.isEngineLoaded());
    const QByteArray image = encode(renderLines({kEnglishLine}));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto answer = recognize(quick, image);
        ASSERT_TRUE(waitFor([&] { return answer->called; }, 60000));
        ASSERT_TRUE(answer->lines);
        EXPECT_EQ(*answer->lines, QStringList{kEnglishLine});
        EXPECT_TRUE(waitFor([&] { return !quick.isEngineLoaded(); }, 10000));
    }
}

// The process runs at a lower priority, as the program's child, and is reaped once idle.
TEST(TesseractLifetime, TheIdleProcessIsReapedAndRanBelowTheProgram)
{
    TesseractTextRecognizer quick(TesseractTextRecognizer::defaultLanguages, {}, std::chrono::milliseconds(200),
                                  kProgram);
    const QByteArray image = encode(renderLines({kEnglishLine}));
    auto seen = std::make_shared<std::optional<ProcessStatus>>();
    auto seenPid = std::make_shared<qint64>(0);
    int answered = 0;
    quick.recognizeLines(image, nullptr, [&](std::optional<QStringList>) { ++answered; });
    // Read while the first page's process still runs: the queue was not empty.
    TesseractTextRecognizer* recognizer = &quick;
    quick.recognizeLines(
        [recognizer, seen, seenPid, image]() -> std::optional<QByteArray> {
            *seenPid = recognizer->engineProcessId();
            *seen = processStatus(*seenPid);
            return image;
        },
        nullptr, [&](std::optional<QStringList>) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return answered == 2; }, 120000));
    ASSERT_TRUE(*seen);
    EXPECT_EQ((*seen)->parent, qint64(getpid()));
    EXPECT_GE((*seen)->nice, 10);
    ASSERT_TRUE(waitFor([&] { return !quick.isEngineLoaded(); }, 10000));
    EXPECT_EQ(quick.engineProcessId(), 0);
    EXPECT_FALSE(processStatus(*seenPid).has_value());
}

TEST_F(Tesseract, TheEngineIsReleasedOnceTheQueueIsEmptyByDefault)
{
    ASSERT_TRUE(recognizeNow(encode(renderLines({kEnglishLine}))));
    EXPECT_TRUE(waitFor([&] { return !recognizer.isEngineLoaded(); }, 10000));
}

// The queue holds where each image is, not the image: an image is read when its turn comes,
// and let go before the next one is read.
TEST_F(Tesseract, ReadsEachImageOnlyWhenItsTurnComesAndHoldsOneAtATime)
{
    constexpr int kImages = 3;
    struct Read {
        std::atomic<int> count{0};
        // Per image: the recogniser still held the previous image's bytes when this one was read.
        std::array<std::atomic<bool>, kImages> previousStillHeld{};
        std::array<std::atomic<bool>, kImages> readOnTheMainThread{};
        std::array<QByteArray, kImages> handedOut;
    };
    auto read = std::make_shared<Read>();
    const QByteArray image = encode(renderLines({kEnglishLine}));
    std::array<std::shared_ptr<Answer>, kImages> answers;
    for (int i = 0; i < kImages; ++i) {
        answers[size_t(i)] = std::make_shared<Answer>();
        auto answer = answers[size_t(i)];
        // A fresh copy per image, so that its sharing tells who still holds it.
        read->handedOut[size_t(i)] = QByteArray(image.constData(), image.size());
        recognizer.recognizeLines(
            [read, i]() -> std::optional<QByteArray> {
                read->readOnTheMainThread[size_t(i)] = QThread::currentThread() == qApp->thread();
                if (i > 0)
                    read->previousStillHeld[size_t(i)] = !read->handedOut[size_t(i - 1)].isDetached();
                ++read->count;
                return read->handedOut[size_t(i)];
            },
            nullptr,
            [answer](std::optional<QStringList> lines) {
                answer->called = true;
                answer->lines = std::move(lines);
            });
    }
    ASSERT_TRUE(waitFor([&] { return answers[kImages - 1]->called; }, 120000));
    EXPECT_EQ(read->count.load(), kImages);
    for (int i = 0; i < kImages; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(read->previousStillHeld[size_t(i)].load());
        EXPECT_FALSE(read->readOnTheMainThread[size_t(i)].load());
        ASSERT_TRUE(answers[size_t(i)]->lines);
        EXPECT_EQ(*answers[size_t(i)]->lines, QStringList{kEnglishLine});
    }
}

TEST_F(Tesseract, ASourceThatGivesNothingIsAnsweredWithNothing)
{
    auto answer = std::make_shared<Answer>();
    recognizer.recognizeLines([]() -> std::optional<QByteArray> { return std::nullopt; }, nullptr,
                              [answer](std::optional<QStringList> lines) {
                                  answer->called = true;
                                  answer->lines = std::move(lines);
                              });
    ASSERT_TRUE(waitFor([&] { return answer->called; }, 60000));
    EXPECT_EQ(answer->lines, std::nullopt);
    EXPECT_FALSE(recognizer.isEngineLoaded());
}

}  // namespace
}  // namespace tessarine
