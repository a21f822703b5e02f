#include "app/views/panel/EmptyStateView.h"

#include "app/views/theme/SymbolView.h"
#include "support/PrintTo.h"
#include "StatusViewsFixture.h"

#include <QLabel>

namespace tessarine {
namespace {

struct EmptyCase {
    const char* name;
    const char* search;
    const char* symbol;
    const char* title;
    const char* subtitle;
    friend void PrintTo(const EmptyCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.search); }
};

class EmptyState : public StatusViews, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyState, TellsAnEmptyHistoryFromASearchWithoutAMatch)
{
    completeDonation();
    copyText(QStringLiteral("something"));
    store().setSearchQuery(QString::fromUtf8(GetParam().search));
    if (!store().items().isEmpty()) {
        // Only the empty history itself lists nothing without a search.
        store().clearUnpinnedHistory();
        ASSERT_TRUE(sample::waitUntilHistoryWritten(store()));
        store().refreshItems(false);
    }
    ASSERT_EQ(m_root->currentContent(), &emptyState());
    EXPECT_EQ(emptyState().badgeSymbol()->symbol(), QString::fromLatin1(GetParam().symbol));
    EXPECT_EQ(emptyState().badgeSymbol()->size(), QSize(64, 64));
    EXPECT_EQ(emptyState().titleLabel()->text(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(emptyState().subtitleLabel()->text(), QString::fromUtf8(GetParam().subtitle));
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyState,
                         ::testing::Values(EmptyCase{"EmptyHistory", "", "doc.on.clipboard", "暂无剪贴板记录",
                                                     "在任意应用中按 Ctrl+C 复制内容，这里会自动实时归档"},
                                           EmptyCase{"OneSpaceIsASearch", " ", "magnifyingglass",
                                                     "未找到匹配的剪贴板条目",
                                                     "支持匹配正文字段、代码符号、来源应用名及图片内 OCR 文字"},
                                           EmptyCase{"NoMatch", "zzz", "magnifyingglass", "未找到匹配的剪贴板条目",
                                                     "支持匹配正文字段、代码符号、来源应用名及图片内 OCR 文字"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
