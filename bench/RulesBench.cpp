#include "core/capture/CredentialDetector.h"
#include "core/capture/PasteboardFilter.h"
#include "core/models/ColorParser.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

QString repeatedTo(const QString& unit, qsizetype length)
{
    QString text;
    text.reserve(length + unit.size());
    while (text.size() < length)
        text += unit;
    text.truncate(length);
    return text;
}

const QString kProse = u"The quarterly report is attached; please review the figures before Friday's meeting. "_s
                       u"Revenue grew 12% year over year, while costs stayed flat at 4.2 million.\n"_s;
const QString kChinese = u"今天下午三点在会议室讨论新版本的发布计划，请大家提前准备材料。\n"_s;

void isCredential(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CredentialDetector::isCredential(text, {}, std::nullopt));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_IsCredential_Prose4096(benchmark::State& state)
{
    isCredential(state, repeatedTo(kProse, 4096));
}
BENCHMARK(BM_IsCredential_Prose4096);

void BM_IsCredential_Chinese4096(benchmark::State& state)
{
    isCredential(state, repeatedTo(kChinese, 4096));
}
BENCHMARK(BM_IsCredential_Chinese4096);

void BM_IsCredential_Prose1MiB(benchmark::State& state)
{
    isCredential(state, repeatedTo(kProse, 1 << 20));
}
BENCHMARK(BM_IsCredential_Prose1MiB)->Unit(benchmark::kMicrosecond);

void BM_IsCredential_Emoji1MiB(benchmark::State& state)
{
    // Characters made of several code units take the segmenter's slow path.
    isCredential(state, repeatedTo(u"👨‍👩‍👧 e\u0301 "_s, 1 << 20));
}
BENCHMARK(BM_IsCredential_Emoji1MiB)->Unit(benchmark::kMicrosecond);

void BM_IsCredential_Dashes1MiB(benchmark::State& state)
{
    isCredential(state, QString(1 << 20, u'-'));
}
BENCHMARK(BM_IsCredential_Dashes1MiB)->Unit(benchmark::kMicrosecond);

// Trimming has to walk the whole text before any rule can answer.
void BM_IsCredential_Blank1MiB(benchmark::State& state)
{
    isCredential(state, QString(1 << 20, u' '));
}
BENCHMARK(BM_IsCredential_Blank1MiB)->Unit(benchmark::kMicrosecond);

// The largest text the pattern rules examine in full, with no rule matching.
void BM_IsCredential_Prose1200(benchmark::State& state)
{
    isCredential(state, repeatedTo(kProse, 1200));
}
BENCHMARK(BM_IsCredential_Prose1200);

void BM_IsCredential_LabelledLine(benchmark::State& state)
{
    isCredential(state, u"Wi-Fi\nSSID: home-network\npassword: correct-horse-battery"_s);
}
BENCHMARK(BM_IsCredential_LabelledLine);

void BM_IsCredential_StrongPassword(benchmark::State& state)
{
    isCredential(state, u"Tr0ub4dor&3x!"_s);
}
BENCHMARK(BM_IsCredential_StrongPassword);

void BM_LooksLikeSensitiveSecret_8192(benchmark::State& state)
{
    const QString text = repeatedTo(kProse, 8192);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasteboardFilter::looksLikeSensitiveSecret(text));
}
BENCHMARK(BM_LooksLikeSensitiveSecret_8192);

void parse(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorParser::parse(text));
}

void BM_ColorParse_Hex(benchmark::State& state)
{
    parse(state, u"#0a84ff"_s);
}
BENCHMARK(BM_ColorParse_Hex);

void BM_ColorParse_HexWithAlpha(benchmark::State& state)
{
    parse(state, u"  #0A84FF80\n"_s);
}
BENCHMARK(BM_ColorParse_HexWithAlpha);

void BM_ColorParse_Rgb(benchmark::State& state)
{
    parse(state, u"rgb(10, 132, 255)"_s);
}
BENCHMARK(BM_ColorParse_Rgb);

void BM_ColorParse_Rgba(benchmark::State& state)
{
    parse(state, u"rgba(10, 132, 255, 0.5)"_s);
}
BENCHMARK(BM_ColorParse_Rgba);

void BM_ColorParse_Sentence(benchmark::State& state)
{
    parse(state, u"Not a colour, just a short sentence."_s);
}
BENCHMARK(BM_ColorParse_Sentence);

void BM_ColorParse_Prose4096(benchmark::State& state)
{
    parse(state, repeatedTo(kProse, 4096));
}
BENCHMARK(BM_ColorParse_Prose4096);

}  // namespace
}  // namespace tessarine
