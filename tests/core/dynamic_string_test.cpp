/*
 * Tests DynamicString, a growable UTF-16 text that can also hand out a narrow copy. Empty and
 * absent input both leave it empty with no narrow copy, appends chain, UTF-8 input is decoded, and
 * Release hands the text over and leaves the string empty.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

namespace kalmo {
namespace {

TEST(DynamicString, EmptyHasNoTextAndNoNarrowCopy) {
    DynamicString s;
    EXPECT_EQ(s.length(), 0);
    EXPECT_FALSE(s.view().has_value());
    s.Assign(u"");
    EXPECT_EQ(s.length(), 0);
    // An empty text gives no narrow copy at all rather than an empty one.
    EXPECT_EQ(s.NarrowCopy(), std::nullopt);
    s.Assign(std::nullopt);
    EXPECT_EQ(s.length(), 0);
}

TEST(DynamicString, AssignAppendAndNarrow) {
    DynamicString s;
    s.Assign(u"ab");
    s.AppendChar(u'c').Append(u"de");
    EXPECT_EQ(s.text(), u"abcde");
    EXPECT_EQ(s.length(), 5);
    const auto narrow = s.NarrowCopy();
    ASSERT_TRUE(narrow.has_value());
    EXPECT_EQ(*narrow, "abcde");

    s.Append(std::nullopt);
    s.Append(u"");
    EXPECT_EQ(s.length(), 5);
    s.Clear();
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.NarrowCopy(), std::nullopt);
}

TEST(DynamicString, AppendCharOnEmptyAndUtf8Assign) {
    DynamicString s;
    s.AppendChar(u'x');
    EXPECT_EQ(s.text(), u"x");
    s.AssignUtf8("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(s.text(), u"\u00e9t\u00e9");
    EXPECT_EQ(s.length(), 3);
    s.AssignUtf8("");
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.NarrowCopy(), std::nullopt);
}

TEST(DynamicString, NarrowCopyIsMadeAfreshAfterAChange) {
    DynamicString s;
    s.Assign(u"a");
    EXPECT_EQ(*s.NarrowCopy(), "a");
    s.Append(u"\u00e9");
    // The copy is rebuilt after the append, and é narrows to the single byte E9: one byte per
    // unit, not UTF-8.
    EXPECT_EQ(*s.NarrowCopy(), "a\xE9");
}

TEST(DynamicString, ManyAppendsKeepEveryUnit) {
    DynamicString s;
    for (int i = 0; i < 100000; ++i) s.AppendChar(static_cast<char16_t>(u'a' + i % 26));
    EXPECT_EQ(s.length(), 100000);
    EXPECT_EQ(s.text()[99999], u'a' + 99999 % 26);
    const WideText taken = s.Release();
    EXPECT_EQ(taken.size(), 100000u);
    EXPECT_EQ(s.length(), 0);
}

}  // namespace
}  // namespace kalmo
