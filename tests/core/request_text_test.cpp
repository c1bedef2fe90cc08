/*
 * Checks how wide text becomes the exact bytes of a tracker request. PercentEncode escapes each
 * UTF-16 unit outside the unreserved set as its UTF-8 bytes, turns lone surrogates into the
 * escaped replacement character and leaves blanks for EncodeSpaces to turn into %20. The request
 * builders place the password, the query and the Host field into fixed GET lines, and any host
 * that cannot be sent makes every builder return an empty string. Two last tests fix the backslash
 * escaping of SQL literals and of LIKE patterns.
 */
#include "protocol/request_text.h"
#include "protocol/server_exchange.h"
#include "protocol/statement_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kalmo {
namespace {

std::string Narrow(WideView text) {
    return WideToUtf8(text);
}

// Undoes %XX escapes, leaving every other byte as it is.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The check i + 2 < size makes sure both hex digits exist, so a '%' in the last two bytes
        // is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // Together with the loop's ++i, this steps over all three bytes of the escape, so
            // "%C3%A9" yields the bytes C3 and A9.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// '%' is always escaped as %25, so text that is already encoded gets encoded again ("50%25"
// becomes "50%2525"). A lone surrogate of either kind becomes %EF%BF%BD, the UTF-8 form of U+FFFD.
TEST(PercentEncoding, EncodesEveryUnitOutsideTheUnreservedSetAsUtf8Escapes) {
    const struct {
        WideText text;
        WideText encoded;
    } cases[] = {
        {u"x = '\u00E9'", u"x %3D %27%C3%A9%27"},
        {u"\u20AC", u"%E2%82%AC"},
        {u"%41", u"%2541"},
        {u"50%25", u"50%2525"},
        {u"!#$&'()*+,/:;=?@[]", u"%21%23%24%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D"},
        {u"\"\\`^{}|<>", u"%22%5C%60%5E%7B%7D%7C%3C%3E"},
        {u"\t\n\r\x01\x7F", u"%09%0A%0D%01%7F"},
        {u"AZaz09-._~", u"AZaz09-._~"},
        {u"a  b", u"a  b"},  // blanks are left to EncodeSpaces
        {u"\u0080\u07FF\u0800\uFFFF", u"%C2%80%DF%BF%E0%A0%80%EF%BF%BF"},
        {u"\U0001F600", u"%F0%9F%98%80"},          // a surrogate pair is one 4-byte sequence
        {u"a\xD83Dz", u"a%EF%BF%BDz"},             // lone high surrogate
        {u"\xDE00\xD83D", u"%EF%BF%BD%EF%BF%BD"},  // low before high: two lone ones
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(PercentEncode(c.text)), Narrow(c.encoded)) << Narrow(c.text);
}

TEST(PercentEncoding, EveryUnitDecodesBackToItsUtf8AndLeavesOnlySafeCharacters) {
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // Lone surrogates are covered by the cases above, which expect the replacement character
        // rather than a round trip.
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const WideText text(1, static_cast<char16_t>(unit));
        // EncodeSpaces runs after PercentEncode because PercentEncode leaves blanks alone; for
        // unit 0x20 this gives %20, which passes the character check.
        const std::string encoded = Narrow(EncodeSpaces(PercentEncode(text)));
        ASSERT_EQ(PercentDecode(encoded), WideToUtf8(text)) << unit;
        for (char c : encoded)
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                        std::string_view("-._~%").find(c) != std::string_view::npos)
                << unit;
    }
}

// An empty result means the unit is left as it is, and a blank counts as passing here too.
TEST(PercentEncoding, EscapeOfOneUnitIsEmptyWhenTheUnitPasses) {
    EXPECT_EQ(PercentEscape(u'a'), u"");
    EXPECT_EQ(PercentEscape(u'~'), u"");
    EXPECT_EQ(PercentEscape(u' '), u"");
    EXPECT_EQ(PercentEscape(u'%'), u"%25");
    EXPECT_EQ(PercentEscape(u'/'), u"%2F");
    EXPECT_EQ(PercentEscape(u'\u00E9'), u"%C3%A9");
    EXPECT_EQ(PercentEscape(u'\xD800'), u"%EF%BF%BD");
}

// Only U+0020 is replaced, so an existing %20 and a tab stay, and running it on encoded text
// changes nothing else.
TEST(PercentEncoding, EncodeSpacesReplacesEveryBlankAndNothingElse) {
    EXPECT_EQ(EncodeSpaces(u" a  b "), u"%20a%20%20b%20");
    EXPECT_EQ(EncodeSpaces(u"a%20\tb"), u"a%20\tb");
    EXPECT_EQ(EncodeSpaces(u""), u"");
}

// The port never shows up in an expected request line, because the Host field carries the host
// name alone.
const ServerAddress kServer{u"tracker.example", 8080, u"secret"};

// With true, retapps.php is asked for with no query, so the statement text is dropped. With false,
// reqresponce.php gets the statement fully encoded, blanks included.
TEST(RequestText, TheThreeScriptsGetTheirExactBytes) {
    EXPECT_EQ(BuildRecordsRequest(kServer, true, u"ignored"),
              "GET /kalmo/retapps.php?pass=secret HTTP/1.1\r\nHost: tracker.example\r\n\r\n");
    EXPECT_EQ(BuildRecordsRequest(kServer, false, u"select * from entrys where x = '\u00E9';"),
              "GET /kalmo/reqresponce.php?pass=secret&query=select%20%2A%20from%20entrys%20where%20x%20%3D%20"
              "%27%C3%A9%27%3B HTTP/1.1\r\nHost: tracker.example\r\n\r\n");
    // execq.php: no blank after "Host:"; the statement comes percent-encoded from the caller.
    EXPECT_EQ(BuildStatementRequest(kServer, PercentEncode(u"delete from apps where ID=3;")),
              "GET /kalmo/execq.php?pass=secret&query=delete%20from%20apps%20where%20ID%3D3%3B HTTP/1.1\r\n"
              "Host:tracker.example\r\n\r\n");
}

// The expected bytes show that '&', '#' and '+' are escaped, so the password cannot end or split
// the pass parameter. '%' becomes %25, and the four-byte character becomes one four-byte escape.
TEST(RequestText, PasswordIsSentAsEscapedUtf8Bytes) {
    const ServerAddress server{u"h", 80, u"p a&s#s%41\u00E9+\U0001F511"};
    EXPECT_EQ(
        BuildRecordsRequest(server, true, u""),
        "GET /kalmo/retapps.php?pass=p%20a%26s%23s%2541%C3%A9%2B%F0%9F%94%91 HTTP/1.1\r\nHost: h\r\n\r\n");
}

// Existing %XX escapes in the statement stay as they are, while blanks, parentheses, '=' and a raw
// CR LF are still escaped. A statement with a line break therefore cannot add a header line.
TEST(RequestText, EscapesOfAnEncodedStatementStayAndUnencodedUnitsCannotBreakTheRequestLine) {
    const ServerAddress server{u"h", 80, u"pw"};
    const struct {
        WideText statement;
        std::string query;
    } cases[] = {
        {PercentEncode(u"insert into apps (description) values ('50%25 %41')"),
         "insert%20into%20apps%20%28description%29%20values%20%28%2750%2525%20%2541%27%29"},
        {u"delete from entrys where ID=5 or ID=6", "delete%20from%20entrys%20where%20ID%3D5%20or%20ID%3D6"},
        {u"x\r\nHost: evil \u00E9", "x%0D%0AHost%3A%20evil%20%C3%A9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildStatementRequest(server, c.statement),
                  "GET /kalmo/execq.php?pass=pw&query=" + c.query + " HTTP/1.1\r\nHost:h\r\n\r\n")
            << Narrow(c.statement);
    }
}

// HostFieldText and IsSendableHost must agree, and a refused host makes both builders return "".
// Dotted and name forms pass unchanged, and an IPv6 literal gains brackets. Empty text, control
// characters, blanks, non-ASCII text, an already bracketed literal, a port suffix, a zone index
// and a 254-unit name are refused.
TEST(RequestText, HostGoesInAsConfiguredAndAnIpv6LiteralInBrackets) {
    const struct {
        WideText host;
        std::optional<std::string> field;
    } cases[] = {
        {u"127.0.0.1", "127.0.0.1"},
        {u"192.168.001.010", "192.168.001.010"},
        {u"Tracker-1.example_net", "Tracker-1.example_net"},
        {u"::1", "[::1]"},
        {u"fe80::1:AB", "[fe80::1:AB]"},
        {u"::ffff:10.0.0.1", "[::ffff:10.0.0.1]"},
        {u"", std::nullopt},
        {u"evil\r\nX-Other: 1", std::nullopt},
        {u"a b", std::nullopt},
        {u"h\u00F4te.example", std::nullopt},
        {u"[::1]", std::nullopt},
        {u"tracker:8080", std::nullopt},
        {u"fe80::1%eth0", std::nullopt},
        {WideText(254, u'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostFieldText(c.host), c.field) << Narrow(c.host);
        EXPECT_EQ(IsSendableHost(c.host), c.field.has_value()) << Narrow(c.host);
        const ServerAddress server{c.host, 80, u"pw"};
        if (c.field) {
            EXPECT_EQ(BuildRecordsRequest(server, true, u""),
                      "GET /kalmo/retapps.php?pass=pw HTTP/1.1\r\nHost: " + *c.field + "\r\n\r\n");
        } else {
            EXPECT_EQ(BuildRecordsRequest(server, false, u"select 1;"), "") << Narrow(c.host);
            EXPECT_EQ(BuildStatementRequest(server, u"x"), "") << Narrow(c.host);
        }
    }
}

// A backslash goes before ', " and \, and CR, LF and tab become \r, \n and \t. '%', '_' and all
// other characters, U+0001 included, pass through unchanged.
TEST(StatementText, ChangeStatementLiteralsGetBackslashEscapesAndKeepThePercentSign) {
    const struct {
        WideText text;
        WideText escaped;
    } cases[] = {
        {u"it's\\x", u"it\\'s\\\\x"},
        {u"\\'", u"\\\\\\'"},
        {u"\r\n", u"\\r\\n"},
        {u"a\tb \"q\"", u"a\\tb \\\"q\\\""},
        {u"50%", u"50%"},
        {u"a_b", u"a_b"},
        {u"'); DROP TABLE apps; --", u"\\'); DROP TABLE apps; --"},
        {u"\u00E9\U0001F600\x01", u"\u00E9\U0001F600\x01"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeSqlText(c.text), c.escaped) << Narrow(c.text);
}

// Each backslash is doubled once more than in EscapeSqlText: "C:\dir" with one backslash comes out
// with four. Quotes and control characters get a single escape, and '%' and '_' pass through.
TEST(StatementText, LikePatternsDoubleTheBackslashOnceMoreAndKeepTheWildcards) {
    const struct {
        WideText text;
        WideText escaped;
    } cases[] = {
        {u"C:\\dir", u"C:\\\\\\\\dir"},
        {u"\\'", u"\\\\\\\\\\'"},
        {u"it's", u"it\\'s"},
        {u"%.org", u"%.org"},
        {u"a_b\r\n\t\"", u"a_b\\r\\n\\t\\\""},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeLikePattern(c.text), c.escaped) << Narrow(c.text);
}

}  // namespace
}  // namespace kalmo
