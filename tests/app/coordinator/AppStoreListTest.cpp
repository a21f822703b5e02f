#include "app/coordinator/AppStoreFixture.h"

#include <random>

namespace tessarine {
namespace {

class AppStoreList : public AppStoreTest {
protected:
    /// A copy, noting the selection before it: a capture keeps the selection the user moved
    /// down to, and otherwise selects the newest.
    void copyNoting(const QString& text)
    {
        m_selectedBefore = store().selectedItemID();
        m_movedDown = m_selectedBefore && !store().items().isEmpty() && *m_selectedBefore != store().items().first().id;
        copyText(text);
    }

    /// The list must be what a reload gives for the current search, filter and scope, with
    /// the selection a capture's reload gives.
    void expectTheListOfAReload(const std::string& step, bool captured = true)
    {
        SCOPED_TRACE(step);
        std::optional<QString> pinboardID;
        if (store().activeScope().kind() == ActiveScopeFilter::Kind::pinboard)
            pinboardID = store().activeScope().pinboardID();
        const QList<ClipboardItemRecord> reloaded = store().database().searchItems(
            store().searchQuery(), store().selectedKindFilter(), pinboardID,
            store().activeScope().kind() == ActiveScopeFilter::Kind::pinnedOnly, std::nullopt, AppStore::listLimit);
        ASSERT_EQ(store().items().size(), reloaded.size());
        for (qsizetype i = 0; i < reloaded.size(); ++i)
            ASSERT_EQ(store().items()[i], reloaded[i]) << "at " << i;
        if (!captured || reloaded.isEmpty())
            return;
        const bool stays = m_movedDown && std::any_of(reloaded.cbegin(), reloaded.cend(), [&](const auto& item) {
                               return item.id == *m_selectedBefore;
                           });
        EXPECT_EQ(store().selectedItemID(), stays ? m_selectedBefore : std::optional<QString>(reloaded.first().id));
    }

    std::optional<QString> m_selectedBefore;
    bool m_movedDown = false;
};

// A new copy usually just goes on top of the list; whatever the limits, pins, equal dates,
// searches and scopes, the list after each capture must equal a reload.
TEST_F(AppStoreList, AfterEveryCaptureTheListEqualsAReload)
{
    std::mt19937 random(20'251'215);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QStringList texts;
    limitHistory(1'000, 90);
    qsizetype longest = 0;
    for (int step = 0; step < 900; ++step) {
        std::string what;
        bool captured = true;
        const int choice = pick(100);
        if (step == 420) {
            what = "a limit below the list's length";
            limitHistory(40, 90);
        } else if (step == 600) {
            what = "a short retention";
            limitHistory(0, 1);
        } else if (step == 700) {
            what = "a large limit again";
            limitHistory(5'000, 3);
        }
        if (choice < 70 || texts.isEmpty()) {
            what += " a new copy";
            texts.append(QStringLiteral("copy %1").arg(step));
            copyNoting(texts.last());
        } else if (choice < 78) {
            what += " a repeated copy";
            copyNoting(texts[qsizetype(pick(int(texts.size())))]);
        } else if (choice < 83) {
            what += " a new copy used at the same time as the newest";
            m_fake.clock().advance(-1);
            texts.append(QStringLiteral("same time %1").arg(step));
            copyNoting(texts.last());
        } else if (choice < 86) {
            what += " a new copy from a clock set back";
            m_fake.clock().advance(-3'600);
            texts.append(QStringLiteral("set back %1").arg(step));
            copyNoting(texts.last());
        } else if (choice < 91 && !store().items().isEmpty()) {
            what += " a pin toggled";
            captured = false;
            store().togglePin(store().items()[qsizetype(pick(int(store().items().size())))]);
            ASSERT_TRUE(settle());
        } else if (choice < 94) {
            what += " time passing before a new copy";
            m_fake.clock().advance(qint64(pick(3)) * 86'400 + pick(5'000));
            texts.append(QStringLiteral("later %1").arg(step));
            copyNoting(texts.last());
        } else if (choice < 96) {
            what += " a new copy under a search";
            store().setSearchQuery(QStringLiteral("copy"));
            texts.append(QStringLiteral("copy searched %1").arg(step));
            copyNoting(texts.last());
            expectTheListOfAReload("step " + std::to_string(step) + what);
            store().setSearchQuery(QString());
            captured = false;
        } else if (choice < 98) {
            what += " a new copy in the pinned scope";
            store().setActiveScope(ActiveScopeFilter::pinnedOnly());
            texts.append(QStringLiteral("scoped %1").arg(step));
            copyNoting(texts.last());
            expectTheListOfAReload("step " + std::to_string(step) + what);
            store().setActiveScope(ActiveScopeFilter());
            captured = false;
        } else if (choice < 99) {
            what += " the selection moved down";
            store().moveSelection(1 + pick(4));
            captured = false;
        } else {
            what += " a deletion";
            captured = false;
            if (!store().items().isEmpty())
                store().deleteItem(store().items()[qsizetype(pick(int(store().items().size())))]);
            ASSERT_TRUE(settle());
        }
        expectTheListOfAReload("step " + std::to_string(step) + what, captured);
        if (HasFailure())
            return;
        longest = std::max(longest, store().items().size());
    }
    // The list was full at times, so that a new item pushed the last one out.
    EXPECT_EQ(longest, AppStore::listLimit);
}

// The new item goes on top as the capture stored it, without reading it back: for every kind
// of copy the listed row must be the row in the file.
TEST_F(AppStoreList, ANewItemOnTopIsTheStoredRowForEveryKindOfCopy)
{
    const QByteArray largeImage = pngBytes(1600, 1200, Qt::darkGreen);
    const QList<std::pair<const char*, QList<PasteboardRepresentations>>> copies = {
        {"plain text", {{{PasteboardType::utf8PlainText, QByteArrayLiteral("a plain line")}}}},
        {"several lines of code",
         {{{PasteboardType::utf8PlainText, QByteArrayLiteral("int main()\n{\n    return 0;\n}\n")}}}},
        {"rich text",
         {{{PasteboardType::utf8PlainText, QByteArrayLiteral("bold words")},
           {PasteboardType::html, QByteArrayLiteral("<b>bold</b> words")}}}},
        {"a link", {{{PasteboardType::utf8PlainText, QByteArrayLiteral("https://example.org/page?q=1")}}}},
        {"a colour", {{{PasteboardType::utf8PlainText, QByteArrayLiteral("#3A7BFF")}}}},
        {"a credential", {{{PasteboardType::utf8PlainText, QByteArrayLiteral("user: alice\npassword: Xk9#mQ2$vL7!")}}}},
        {"a concealed copy",
         {{{PasteboardType::utf8PlainText, QByteArrayLiteral("concealed words")},
           {PasteboardType::concealed, QByteArrayLiteral("secret")}}}},
        {"a small image", {{{PasteboardType::png, pngBytes(40, 30, Qt::red)}}}},
        {"a large image", {{{PasteboardType::png, largeImage}}}},
        {"a file", {{{PasteboardType::fileURL, QByteArrayLiteral("file:///tmp/report.pdf")}}}},
    };
    for (const auto& [what, items] : copies) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(copy(items));
        ASSERT_FALSE(store().items().isEmpty());
        const ClipboardItemRecord& top = store().items().first();
        const std::optional<ClipboardItemRecord> stored = store().database().fetchItem(top.id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(top, *stored);
        expectTheListOfAReload(what);
    }
}

// The list set from outside is no loaded page: the next capture reloads it.
TEST_F(AppStoreList, AListSetFromOutsideIsReloadedByTheNextCapture)
{
    copyText(QStringLiteral("one"));
    copyText(QStringLiteral("two"));
    store().setItems({});
    copyText(QStringLiteral("three"));
    EXPECT_EQ(listedTexts(), (QStringList{QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("one")}));
}

}  // namespace
}  // namespace tessarine
