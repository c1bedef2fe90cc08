/*
 * Specifies the runtime text helpers through worked examples. Texts are optional UTF-16 strings,
 * so each helper is checked on a missing input separately from an empty one. Searching helpers
 * take a position by reference and move it, and the expected positions show where the next call
 * resumes. Conversion cases fix how UTF-8, UTF-16 and Windows-1252 map onto each other, including
 * how broken input is replaced.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace kalmo {
namespace {

TEST(CompareText, OrdersByLengthAndTellsEqualFromDifferent) {
    struct Case {
        TextArg first, second;
        int32_t expected;
    };
    // A missing side gives -333. Otherwise length decides first: "zz" against "aaa" is -1. Equal
    // lengths give 0 when the units match and 2 when any unit differs, with no sign for the
    // direction, as "abc" against "abd" shows.
    const Case cases[] = {
        {std::nullopt, u"a", -333},
        {u"a", std::nullopt, -333},
        {std::nullopt, std::nullopt, -333},
        {u"", u"", 0},
        {u"abc", u"abd", 2},
        {u"abcd", u"abc", 1},
        {u"", u"a", -1},
        {u"a", u"", 1},
        {u"zz", u"aaa", -1},
        {u"same", u"same", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareText(c.first, c.second), c.expected);
}

TEST(ConcatText, KeepsMissingApartFromEmpty) {
    EXPECT_EQ(ConcatText(u"", u""), WideText());
    EXPECT_EQ(ConcatText(std::nullopt, u"x"), WideText(u"x"));
    EXPECT_EQ(ConcatText(u"x", std::nullopt), WideText(u"x"));
    // A single missing side acts as empty, but two missing sides stay missing rather than becoming
    // an empty text.
    EXPECT_EQ(ConcatText(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(ConcatText(u"ab", u"cd"), WideText(u"abcd"));
}

TEST(CopyText, CutsToCapacityAndLeavesDestinationOnMissingSource) {
    WideText dest = u"old";
    EXPECT_EQ(*CopyText(&dest, u"12345", 6), u"12345");
    // The capacity counts a terminator slot. So capacity 6 keeps at most 5 units, and 51 keeps 50.
    EXPECT_EQ(*CopyText(&dest, u"123456", 6), u"12345");
    EXPECT_EQ(*CopyText(&dest, u"", 6), u"");
    dest = u"kept";
    // A missing source or a null destination returns nullptr and writes nothing.
    EXPECT_EQ(CopyText(&dest, std::nullopt, 6), nullptr);
    EXPECT_EQ(dest, u"kept");
    EXPECT_EQ(CopyText(nullptr, u"x", 6), nullptr);
    EXPECT_EQ(*CopyText(&dest, WideText(60, u'h'), 51), WideText(50, u'h'));
}

TEST(CopyRange, CopiesBothEndsAndRefusesBadRanges) {
    WideText dest = u"......";
    // The indices are inclusive. So 1..3 copies "bcd" over the start of dest and keeps the rest of
    // it.
    ASSERT_NE(CopyRange(&dest, u"abcdef", 1, 3), nullptr);
    EXPECT_EQ(dest, u"bcd...");
    // A reversed range or a last index past the end is refused without touching dest.
    EXPECT_EQ(CopyRange(&dest, u"abc", 2, 1), nullptr);
    EXPECT_EQ(CopyRange(&dest, u"abc", 1, 3), nullptr);  // past the end
    EXPECT_EQ(CopyRange(&dest, std::nullopt, 0, 0), nullptr);
    EXPECT_EQ(dest, u"bcd...");
}

TEST(SubText, TakesCountFromPositionAndReportsLastIndex) {
    uint32_t pos = 2;
    // pos becomes the index of the last unit taken: 2 + 3 - 1 = 4.
    EXPECT_EQ(SubText(u"abcdef", 3, pos), WideText(u"cde"));
    EXPECT_EQ(pos, 4u);
    pos = 4;
    // A count past the end is clipped to the remaining "ef", and pos lands on the last index, 5.
    EXPECT_EQ(SubText(u"abcdef", 10, pos), WideText(u"ef"));
    EXPECT_EQ(pos, 5u);
    pos = 9;
    // A start past the end gives an empty text and resets pos to 0. A zero count gives a missing
    // text.
    EXPECT_EQ(SubText(u"abc", 2, pos), WideText());
    EXPECT_EQ(pos, 0u);
    pos = 0;
    EXPECT_EQ(SubText(u"abc", 0, pos), std::nullopt);
    EXPECT_EQ(SubText(std::nullopt, 1, pos), std::nullopt);
}

TEST(NextToken, WalksEmptyTokensAndStopsPastTheEnd) {
    uint32_t pos = 0;
    // Each call returns the text up to the delimiter and leaves pos one past it. For "a,,b" that
    // gives "a" and 2, then "" and 3, then "b" and 5, which is one past the length of 4. The next
    // call returns missing and does not move pos.
    EXPECT_EQ(NextToken(u"a,,b", u',', pos), WideText(u"a"));
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(NextToken(u"a,,b", u',', pos), WideText(u""));
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(NextToken(u"a,,b", u',', pos), WideText(u"b"));
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(NextToken(u"a,,b", u',', pos), std::nullopt);
    EXPECT_EQ(pos, 5u);

    pos = 1;
    EXPECT_EQ(NextToken(u"x,y", 0, pos), WideText(u",y"));  // delimiter 0 takes the rest
    pos = 0;
    EXPECT_EQ(NextToken(u"", u',', pos), std::nullopt);
    EXPECT_EQ(NextToken(std::nullopt, u',', pos), std::nullopt);
    EXPECT_EQ(pos, 0u);
}

TEST(FindText, ReturnsDistanceToMatchEndAndMovesPosition) {
    uint32_t pos = 0;
    // The result is the distance from the starting pos to the end of the match, and pos moves to
    // that end. Starting at 2 in "200 OK!", the match ends at 6, so the result is 4.
    EXPECT_EQ(FindText(u"200 OK", u"OK", true, pos), 6u);
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(FindText(u"200 OK", u"OK", true, pos), kNotFound);
    EXPECT_EQ(pos, 6u);
    pos = 2;
    EXPECT_EQ(FindText(u"200 OK!", u"OK", true, pos), 4u);
    EXPECT_EQ(pos, 6u);

    pos = 0;
    // A miss moves pos to the end of the text, 7 here. A pattern longer than the text is refused
    // before scanning, so pos stays.
    EXPECT_EQ(FindText(u"200 OK!", u"NO", true, pos), kNotFound);
    EXPECT_EQ(pos, 7u);  // the end was reached
    pos = 0;
    EXPECT_EQ(FindText(u"ab", u"abc", true, pos), kNotFound);
    EXPECT_EQ(pos, 0u);  // a longer pattern leaves the position
    EXPECT_EQ(FindText(std::nullopt, u"a", true, pos), kNotFound);
}

// In each text a partial match fails and the real match starts inside it. For example, "aaab" must
// still yield the "aab" that ends at 4, so the search may not skip the units it already compared.
TEST(FindText, FindsEveryOccurrenceAfterAFailedPartialMatch) {
    const struct {
        WideView text, pattern;
        uint32_t end;
    } cases[] = {
        {u"aab", u"ab", 3},
        {u"RECRECorDEnD", u"RECorDEnD", 12},
        {u"--DaTa--DaTaReCORDstoP--", u"--DaTaReCORDstoP--", 24},
        {u"aaab", u"aab", 4},
    };
    for (const auto& c : cases) {
        uint32_t pos = 0;
        EXPECT_NE(FindText(c.text, c.pattern, true, pos), kNotFound)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(pos, c.end);
    }
}

TEST(FindText, IgnoreCaseUpperCasesEachUnit) {
    uint32_t pos = 0;
    // The flag true means case matters. With false, both sides are upper-cased unit by unit, so
    // "ok" matches "OK" and é matches É.
    EXPECT_EQ(FindText(u"http/1.1 200 ok", u"200 OK", false, pos), 15u);
    pos = 0;
    EXPECT_EQ(FindText(u"x\u00e9t\u00e9", u"\u00c9T\u00c9", false, pos), 4u);
    pos = 0;
    EXPECT_EQ(FindText(u"http/1.1 200 ok", u"200 OK", true, pos), kNotFound);
}

TEST(Replace, FirstAndAllDoNotRescanInsertedText) {
    EXPECT_EQ(ReplaceAll(u"a'b'c", u"'", u"\\'", false, 0), WideText(u"a\\'b\\'c"));
    // The inserted text is not searched again, so one backslash becomes exactly two.
    EXPECT_EQ(ReplaceAll(u"\\", u"\\", u"\\\\", false, 0), WideText(u"\\\\"));
    EXPECT_EQ(ReplaceAll(u"plain", u"'", u"\\'", false, 0), WideText(u"plain"));
    EXPECT_EQ(ReplaceAll(u"a b c", u" ", u"%20", false, 0), WideText(u"a%20b%20c"));
    // The last argument is where replacing starts. From 2 only the second space is replaced, and a
    // start past the end returns the text unchanged.
    EXPECT_EQ(ReplaceAll(u"a b c", u" ", u"%20", false, 2), WideText(u"a b%20c"));
    EXPECT_EQ(ReplaceAll(u"ab", u"b", u"", true, 5), WideText(u"ab"));
    EXPECT_EQ(ReplaceAll(std::nullopt, u"b", u"", true, 0), std::nullopt);
    EXPECT_EQ(ReplaceAll(u"aXbx", u"x", u"-", false, 0), WideText(u"a-b-"));

    uint32_t pos = 0;
    // pos moves to the index of the replaced match. From 0 the quote at 1 is replaced and pos
    // becomes 1. From 2 the quote at 3 is replaced. A miss leaves pos as it was.
    EXPECT_EQ(ReplaceFirst(u"a'b'c", u"'", u"\\'", true, pos), WideText(u"a\\'b'c"));
    EXPECT_EQ(pos, 1u);
    pos = 2;
    EXPECT_EQ(ReplaceFirst(u"a'b'c", u"'", u"\\'", true, pos), WideText(u"a'b\\'c"));
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(ReplaceFirst(u"abc", u"z", u"y", true, pos), WideText(u"abc"));
    EXPECT_EQ(pos, 0u);
}

TEST(SmallOperations, CharReplaceRemoveAndTrim) {
    WideText t = u"a\r\nb";
    ReplaceCharInPlace(&t, u'\r', u' ');
    ReplaceCharInPlace(&t, u'\n', u' ');
    EXPECT_EQ(t, u"a  b");
    // The text is edited in place and returned. A null destination returns nullptr.
    EXPECT_EQ(ReplaceCharInPlace(nullptr, u'a', u'b'), nullptr);

    EXPECT_EQ(RemoveChar(u"a-b-c", u'-'), WideText(u"abc"));
    EXPECT_EQ(RemoveChar(u"", u'-'), WideText());
    EXPECT_EQ(RemoveChar(std::nullopt, u'-'), std::nullopt);

    // Only the space character is stripped: tabs survive. All spaces, like empty input, give an
    // empty text, not a missing one.
    EXPECT_EQ(TrimSpaces(u"  12 "), WideText(u"12"));
    EXPECT_EQ(TrimSpaces(u"   "), WideText());
    EXPECT_EQ(TrimSpaces(u""), WideText());
    EXPECT_EQ(TrimSpaces(u"\t1\t"), WideText(u"\t1\t"));
    EXPECT_EQ(TrimSpaces(std::nullopt), std::nullopt);
}

TEST(Numbers, IntToTextCoversTheWholeRange) {
    EXPECT_EQ(IntToText(0), u"0");
    EXPECT_EQ(IntToText(-45), u"-45");
    // INT32_MIN is included because its magnitude does not fit in int32_t.
    EXPECT_EQ(IntToText(INT32_MIN), u"-2147483648");
    EXPECT_EQ(IntToText(INT32_MAX), u"2147483647");
    // HexText writes upper-case digits with no leading zeros, and a single "0" for zero.
    EXPECT_EQ(HexText(195), u"C3");
    EXPECT_EQ(HexText(0), u"0");
    EXPECT_EQ(HexText(0xFFFFFFFFu), u"FFFFFFFF");
}

TEST(Numbers, TextToIntAcceptsOnlySignAndDigits) {
    const struct {
        TextArg text;
        int32_t value;
    } cases[] = {
        {u"-12", -12},
        {u"007", 7},
        {u"+5", 0},
        {u" 5", 0},
        {u"5 ", 0},
        {u"1a", 0},
        {u"-", 0},
        {u"", 0},
        {std::nullopt, 0},
        {u"--1", 0},
        {u"80", 80},
        {u"2147483647", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"4294967297", 1},  // 32-bit arithmetic wraps
        {u"\uff11", 0},      // only ASCII digits count
    };
    // An optional leading '-' followed by ASCII digits is the only accepted form; anything else
    // gives 0. The value is built in 32 bits, so 4294967297, which is 2^32 + 1, wraps to 1.
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value);
}

TEST(Utf8ToWide, ConvertsAndReplacesBrokenSequences) {
    const struct {
        std::string_view bytes;
        WideView wide;
    } cases[] = {
        {"\xC3\xA9", u"\u00e9"},
        {"a\xE2\x82\xAC", u"a\u20ac"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {std::string_view("ab\0cd", 5), u"ab"},  // text ends at the first zero byte
        {"a\xFFz", u"a\uFFFDz"},
        {"a\xC3", u"a\uFFFD"},          // cut off at the end
        {"\xE2\x82z", u"\uFFFDz"},      // cut off before an ASCII byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong forms are refused
        {"\xED\xA0\x80x", u"\uFFFDx"},  // an encoded surrogate
        {"", u""},
    };
    // Each table row also fixes edge behaviour: conversion stops at the first zero byte, and a bad
    // or truncated sequence becomes U+FFFD. The overlong pair gives one U+FFFD per byte.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.bytes), c.wide);
}

TEST(WideToUtf8, EncodesPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(WideToUtf8(u"\u00e9\u20ac"), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(WideToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // A lone surrogate, high or low, is written as EF BF BD, the UTF-8 form of U+FFFD. A valid
    // pair becomes one four-byte sequence.
    EXPECT_EQ(WideToUtf8(WideView(u"\xD800x", 2)), "\xEF\xBF\xBDx");
    EXPECT_EQ(WideToUtf8(WideView(u"x\xDC00", 2)), "x\xEF\xBF\xBD");
}

TEST(WideToAnsi, OneBytePerUnitInWindows1252) {
    EXPECT_EQ(WideToAnsi(u"GET /a"), "GET /a");
    // Units from Latin-1 keep their byte, and some units above 0xFF, such as € and œ, map into the
    // 0x80–0x9F slots. Units with no slot become '?', one byte per unit, so two such units still
    // give two bytes.
    EXPECT_EQ(WideToAnsi(u"\u00e9\u20ac\u0153"), "\xE9\x80\x9C");
    EXPECT_EQ(WideToAnsi(u"\u4e2d"), "?");
    EXPECT_EQ(WideToAnsi(std::nullopt), "");
    EXPECT_EQ(WideToAnsi(u"\u4e2d\u4e2d").size(), 2u);
}

TEST(UpperUnit, MapsSmallLettersOnly) {
    EXPECT_EQ(UpperUnit(u'a'), u'A');
    EXPECT_EQ(UpperUnit(u'Z'), u'Z');
    EXPECT_EQ(UpperUnit(u'1'), u'1');
    EXPECT_EQ(UpperUnit(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(UpperUnit(u'\u00f7'), u'\u00f7');
    // Latin Extended-A pairs differ by one, with the lower case on the odd code in U+0101 but on
    // the even code in U+013A. Among the Latin-1 letters, ÷ stays unchanged.
    EXPECT_EQ(UpperUnit(u'\u0101'), u'\u0100');
    EXPECT_EQ(UpperUnit(u'\u013a'), u'\u0139');
    EXPECT_EQ(UpperUnit(u'\u03b1'), u'\u0391');
    EXPECT_EQ(UpperUnit(u'\u0436'), u'\u0416');
    EXPECT_EQ(UpperUnit(u'\u0451'), u'\u0401');
}

}  // namespace
}  // namespace kalmo
