#include "core/system/LazyPasteboardItemWriter.h"

#include "support/PrintTo.h"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

const QString kSelf = QStringLiteral("com.tessarine.app");

TEST(LazyPasteboardItemWriter, OffersTypesSortedWithTheMarkerLast)
{
    const LazyPasteboardItemWriter writer(
        {{QStringLiteral("public.utf8-plain-text"), "text"}, {QStringLiteral("public.rtf"), "{\\rtf1}"}}, kSelf);
    EXPECT_EQ(writer.writableTypes(), (QStringList{"public.rtf", "public.utf8-plain-text", "org.nspasteboard.source"}));
}

TEST(LazyPasteboardItemWriter, StoredMarkerTypeIsNotOfferedTwice)
{
    const LazyPasteboardItemWriter writer(
        {{QStringLiteral("public.html"), "<b>x</b>"}, {PasteboardType::source, "org.other.app"}}, kSelf);
    EXPECT_EQ(writer.writableTypes(), (QStringList{"org.nspasteboard.source", "public.html"}));
}

TEST(LazyPasteboardItemWriter, MarkerAlwaysCarriesTheProgramsOwnIdentifier)
{
    const LazyPasteboardItemWriter writer({{PasteboardType::source, "org.other.app"}}, kSelf);
    EXPECT_EQ(writer.pasteboardPropertyList(PasteboardType::source), QByteArray("com.tessarine.app"));
    EXPECT_EQ(writer.selfBundleIDData(), QByteArray("com.tessarine.app"));
}

TEST(LazyPasteboardItemWriter, GivesStoredBytesPerTypeAndNothingForOthers)
{
    const LazyPasteboardItemWriter writer({{QStringLiteral("public.png"), QByteArray("\x89PNG", 4)}}, kSelf);
    EXPECT_EQ(writer.pasteboardPropertyList(QStringLiteral("public.png")), QByteArray("\x89PNG", 4));
    EXPECT_EQ(writer.pasteboardPropertyList(QStringLiteral("public.jpeg")), std::nullopt);
}

TEST(LazyPasteboardItemWriter, RepresentationsFollowTheOfferedOrder)
{
    const LazyPasteboardItemWriter writer(
        {{QStringLiteral("public.utf8-plain-text"), "a"}, {QStringLiteral("public.html"), "b"}}, kSelf);
    const PasteboardRepresentations expected{{QStringLiteral("public.html"), "b"},
                                             {QStringLiteral("public.utf8-plain-text"), "a"},
                                             {PasteboardType::source, "com.tessarine.app"}};
    EXPECT_EQ(writer.pasteboardRepresentations(), expected);
}

}  // namespace
}  // namespace tessarine
