/*
 * Tests the command-line front end: global options read ahead of the command word, issue options
 * turned into the select text, the help-only check, and the tab-separated listing lines. Refusals
 * come from tables that pair an argument list with the exact message expected, so any change of
 * wording must be made here too.
 */
#include "cli/command_line.h"
#include "cli/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmo::cli {
namespace {

std::vector<WideText> Args(std::initializer_list<WideView> texts) {
    return {texts.begin(), texts.end()};
}

TEST(CliCommandLine, DefaultsAndGivenOptionsBeforeTheCommand) {
    const Parsed<CommandLine> plain = ParseCommandLine(Args({u"apps"}));
    ASSERT_TRUE(plain.value) << plain.error;
    EXPECT_EQ(plain.value->global.host, u"127.0.0.1");
    EXPECT_EQ(plain.value->global.port, 80);
    EXPECT_EQ(plain.value->global.limits.connectMs, 10000);
    EXPECT_EQ(plain.value->global.limits.receiveMs, 30000);
    EXPECT_EQ(plain.value->command, u"apps");
    EXPECT_TRUE(plain.value->arguments.empty());

    // Options may be two arguments or joined with '='. A single --timeout of 2.5 seconds sets both
    // limits to 2500 ms, and everything from the command word on is passed through untouched, even
    // option-like texts.
    const Parsed<CommandLine> given = ParseCommandLine(Args(
        {u"--host", u"tracker.example", u"--port=8080", u"--timeout", u"2.5", u"issues", u"--type", u"1"}));
    ASSERT_TRUE(given.value) << given.error;
    EXPECT_EQ(given.value->global.host, u"tracker.example");
    EXPECT_EQ(given.value->global.port, 8080);
    EXPECT_EQ(given.value->global.limits.connectMs, 2500);
    EXPECT_EQ(given.value->global.limits.receiveMs, 2500);
    EXPECT_EQ(given.value->command, u"issues");
    EXPECT_EQ(given.value->arguments, Args({u"--type", u"1"}));

    // Brackets around an IPv6 host are removed, and a timeout may start with its decimal point:
    // .25 seconds gives 250 ms.
    const Parsed<CommandLine> ipv6 = ParseCommandLine(Args({u"--host=[::1]", u"--timeout=.25", u"apps"}));
    ASSERT_TRUE(ipv6.value) << ipv6.error;
    EXPECT_EQ(ipv6.value->global.host, u"::1");
    EXPECT_EQ(ipv6.value->global.limits.receiveMs, 250);

    // --help marks the result as a help request even with other options before it.
    const Parsed<CommandLine> help = ParseCommandLine(Args({u"--port", u"81", u"--help", u"nonsense"}));
    ASSERT_TRUE(help.value);
    EXPECT_TRUE(help.value->help);
}

TEST(CliCommandLine, BadGlobalOptionsAreRefusedWithAMessage) {
    // A timeout must be whole milliseconds, so 1.2345 seconds is refused along with 0, negative
    // values and anything over an hour; short forms such as -p are unknown.
    const struct {
        std::vector<WideText> arguments;
        std::string error;
    } cases[] = {
        {Args({}), "no command given"},
        {Args({u"--port", u"81"}), "no command given"},
        {Args({u"--port", u"0", u"apps"}), "the port must be a number from 1 to 65535, not \"0\""},
        {Args({u"--port", u"65536", u"apps"}), "the port must be a number from 1 to 65535, not \"65536\""},
        {Args({u"--port=8o", u"apps"}), "the port must be a number from 1 to 65535, not \"8o\""},
        {Args({u"--timeout", u"0", u"apps"}),
         "the timeout must be a number of seconds from 0.001 to 3600, not \"0\""},
        {Args({u"--timeout", u"1.2345", u"apps"}),
         "the timeout must be a number of seconds from 0.001 to 3600, not \"1.2345\""},
        {Args({u"--timeout", u"3601", u"apps"}),
         "the timeout must be a number of seconds from 0.001 to 3600, not \"3601\""},
        {Args({u"--timeout", u"-1", u"apps"}),
         "the timeout must be a number of seconds from 0.001 to 3600, not \"-1\""},
        {Args({u"--host"}), "--host needs a value"},
        {Args({u"--bogus", u"apps"}), "unknown option \"--bogus\""},
        {Args({u"-p", u"apps"}), "unknown option \"-p\""},
    };
    for (const auto& c : cases) {
        const Parsed<CommandLine> parsed = ParseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.value) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(CliCommandLine, HostsThatWouldBreakTheRequestAreRefused) {
    // None of these could go into a request as they stand: a blank, a CR LF followed by a header
    // line, a non-ASCII letter, nothing at all, a port written into the host, or empty brackets.
    for (WideView host : {u"a b", u"evil\r\nX-Other: 1", u"h\u00F4te.example", u"", u"tracker:8080", u"[]"}) {
        const Parsed<CommandLine> parsed = ParseCommandLine(Args({u"--host", host, u"apps"}));
        EXPECT_FALSE(parsed.value) << WideToUtf8(host);
        EXPECT_NE(parsed.error.find("cannot be used"), std::string::npos) << parsed.error;
    }
}

// Gives the select text in UTF-8, or the parser's message after 'error: ', so a refused query
// shows up in the compared string.
std::string SelectOf(std::initializer_list<WideView> arguments) {
    const Parsed<IssueQuery> query = ParseIssueQuery(Args(arguments));
    if (!query.value) return "error: " + query.error;
    return WideToUtf8(BuildIssueSelect(query.value->filter, query.value->apps));
}

TEST(CliIssueQuery, OptionsBecomeTheFilterOfTheSelect) {
    // Without options both patterns are the match-anything % and the date range is the widest the
    // parser allows, 1000-1-1 to 9999-12-31.
    EXPECT_EQ(SelectOf({}),
              "select * from entrys where email like '%' and tags like '%' and tstamp between "
              "'1000-1-1 00:00:00' and '9999-12-31 23:59:59' order by type asc, state asc, tstamp desc;");
    // The tag shows both escapes: its quote is written as backslash-quote and its one backslash as
    // four backslashes, while the _ wildcard is kept. Zero-padded dates come out unpadded, and
    // 2016-2-29 passes as a leap day.
    EXPECT_EQ(
        SelectOf({u"--app", u"12", u"--type", u"2", u"--state=0", u"--email", u"%.org", u"--tags", u"it's_\\",
                  u"--from", u"2015-03-07", u"--to", u"2016-2-29"}),
        "select * from entrys where app=12 and type=2 and state=0 and email like '%.org' and tags like "
        "'it\\'s_\\\\\\\\' and tstamp between '2015-3-7 00:00:00' and '2016-2-29 23:59:59' order by type "
        "asc, state asc, tstamp desc;");
    EXPECT_EQ(SelectOf({u"--app", u"0", u"--type", u"3", u"--state", u"2"}).substr(0, 53),
              "select * from entrys where app=0 and type=3 and state");
    const Parsed<IssueQuery> help = ParseIssueQuery(Args({u"--type", u"1", u"--help"}));
    ASSERT_TRUE(help.value);
    EXPECT_TRUE(help.value->help);
}

TEST(CliIssueQuery, BadOptionsAreRefusedWithAMessage) {
    // 2015-2-29 is refused because 2015 is no leap year, 999-1-1 because years start at 1000, and
    // a day with only two parts as well; a bare word such as stray is refused too.
    const struct {
        std::vector<WideText> arguments;
        std::string error;
    } cases[] = {
        {Args({u"--type", u"4"}), "--type takes 0 to 3, not \"4\""},
        {Args({u"--state", u"3"}), "--state takes 0 to 2, not \"3\""},
        {Args({u"--state", u"Resolved"}), "--state takes 0 to 2, not \"Resolved\""},
        {Args({u"--app", u"-1"}), "--app takes an application id, not \"-1\""},
        {Args({u"--app", u"2147483648"}), "--app takes an application id, not \"2147483648\""},
        {Args({u"--from", u"2015-2-29"}),
         "--from takes a day as year-month-day (1000-1-1 to 9999-12-31), not \"2015-2-29\""},
        {Args({u"--to", u"2015-13-1"}),
         "--to takes a day as year-month-day (1000-1-1 to 9999-12-31), not \"2015-13-1\""},
        {Args({u"--to", u"999-1-1"}),
         "--to takes a day as year-month-day (1000-1-1 to 9999-12-31), not \"999-1-1\""},
        {Args({u"--from", u"2015-1"}),
         "--from takes a day as year-month-day (1000-1-1 to 9999-12-31), not \"2015-1\""},
        {Args({u"--email"}), "--email needs a value"},
        {Args({u"--colour", u"red"}), "unknown issues option \"--colour\""},
        {Args({u"stray"}), "unknown issues option \"stray\""},
    };
    for (const auto& c : cases) {
        const Parsed<IssueQuery> parsed = ParseIssueQuery(c.arguments);
        EXPECT_FALSE(parsed.value) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(CliIssueQuery, CommandsWithoutOptionsTakeOnlyHelp) {
    EXPECT_EQ(ParseHelpOnly(Args({})).value, false);
    EXPECT_EQ(ParseHelpOnly(Args({u"--help"})).value, true);
    const Parsed<bool> stray = ParseHelpOnly(Args({u"--all"}));
    EXPECT_FALSE(stray.value);
    EXPECT_EQ(stray.error, "unexpected argument \"--all\"");
}

// Backslash, CR, LF and tab become backslash escapes so a field never breaks its line or its
// column. Other control units, quotes and % pass unchanged, non-ASCII text is written as UTF-8,
// and each unpaired surrogate is replaced by one three-byte sequence instead of being dropped.
TEST(CliListing, FieldTextsStayOnTheirLineAndBetweenTheirTabs) {
    const struct {
        WideText text;
        std::string line;
    } cases[] = {
        {u"a\\b\r\n\tc", "a\\\\b\\r\\n\\tc"},
        {u"\\n", "\\\\n"},
        {u"caf\u00E9 \u65E5\u672C \U0001F600", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {u"x\xD800y\xDC00", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
        {u"\x01\x1F'\"%", "\x01\x1F'\"%"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        std::string out = "<";
        AppendFieldText(out, c.text);
        EXPECT_EQ(out, "<" + c.line) << WideToUtf8(c.text);
    }
}

TEST(CliListing, RecordsBecomeOneTabSeparatedLineEach) {
    std::string out;
    // Of the quote, backslash, tab and percent in the name, only the backslash and the tab are
    // escaped.
    AppendAppLine(out, {42, u"O'Brien\\Tools\t100%"});
    IssueRecord issue{7, 3, u"Caf\u00E9", 2, 1, u"Title", u"two\r\nlines", u"", u"a@b.org", u"ui,t1",
                      7, 3, 2015,         9, 5, 0};
    AppendIssueLine(out, issue);
    // The issue line gives its ten fields in record order with the stamp last. Month, day, hour
    // and minute are padded to two digits, unlike in the select text.
    EXPECT_EQ(out,
              "42\tO'Brien\\\\Tools\\t100%\n"
              "7\t3\tCaf\xC3\xA9\t2\t1\tTitle\ttwo\\r\\nlines\t\ta@b.org\tui,t1\t2015-03-07 09:05:00\n");
}

}  // namespace
}  // namespace kalmo::cli
