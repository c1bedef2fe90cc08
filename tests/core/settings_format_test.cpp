/*
 * Pins the text form of settings lines. EncodeProtectedLine writes each byte as two upper-case hex
 * digits. DecodeHexLine accepts only even-length ASCII hex of either case and returns nullopt for
 * anything else. UnscrambleLine XORs every UTF-16 unit with one nonzero key below 256, so applying
 * it twice gives back the line.
 */
#include "tracker/connection_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalmo {
namespace {

// std::byte has no literal form, so expected byte vectors are built from plain numbers.
std::vector<std::byte> ByteList(std::initializer_list<unsigned> values) {
    std::vector<std::byte> bytes;
    for (unsigned v : values) bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

TEST(ProtectedLine, TwoUpperCaseDigitsPerByte) {
    EXPECT_EQ(EncodeProtectedLine({}), u"");
    EXPECT_EQ(EncodeProtectedLine(ByteList({0x00, 0x0F, 0xA5, 0xFF, 0x10})), u"000FA5FF10");
}

TEST(ProtectedLine, DecodesHexOfEitherCaseAndRejectsEverythingElse) {
    EXPECT_EQ(DecodeHexLine(u"000fA5Ff10"), ByteList({0x00, 0x0F, 0xA5, 0xFF, 0x10}));
    // Empty, odd-length, non-hex, space-padded and full-width digit inputs must all be refused.
    for (const std::u16string bad :
         {u"", u"A", u"ABC", u"0G", u"g0", u" 0", u"0 ", u"00-1", u"\uFF10\uFF10"}) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        EXPECT_EQ(DecodeHexLine(bad), std::nullopt);
    }
}

TEST(ProtectedLine, EveryByteValueSurvivesEncodeAndDecode) {
    std::vector<std::byte> all;
    for (unsigned v = 0; v < 256; ++v) all.push_back(static_cast<std::byte>(v));
    EXPECT_EQ(DecodeHexLine(EncodeProtectedLine(all)), all);
}

TEST(ScrambledLine, OneByteKeyOnTheLowByteOfEveryUnit) {
    // Unscrambling a single zero unit yields the key itself, because 0 XOR key equals key.
    const char16_t key = UnscrambleLine(std::u16string(1, u'\0')).at(0);
    EXPECT_NE(key, 0);
    EXPECT_LE(key, 0xFF);

    const std::u16string line = u"Ab\u00FF\u1234\uFFFF\U0001F511 ";
    const std::u16string clear = UnscrambleLine(line);
    ASSERT_EQ(clear.size(), line.size());
    for (size_t i = 0; i < line.size(); ++i) EXPECT_EQ(clear[i], line[i] ^ key) << "unit " << i;
    EXPECT_EQ(UnscrambleLine(clear), line);
    EXPECT_EQ(UnscrambleLine(u""), u"");
}

}  // namespace
}  // namespace kalmo
