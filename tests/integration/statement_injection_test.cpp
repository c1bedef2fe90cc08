// Change statements and LIKE filters against a real tracker server: hostile texts are stored through
// RunStatement and must come back byte for byte, read by the database itself and by RequestRecords.
//
// Environment: KALMO_TEST_PORT, KALMO_TEST_PASSWORD, KALMO_TRACKER_DIR, KALMO_TRACKER_SERVER (the
// tracker-server script, whose sql command reads the database as its owner).
#include "protocol/server_exchange.h"
#include "protocol/statement_text.h"
#include "tracker/issue_select.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// environ is handed to posix_spawnp, so the script sees the test's KALMO_* variables.
extern char** environ;

namespace kalmo {
namespace {

// A missing variable reads as empty. An unset port then becomes 0 through atoi, and SetUp stops
// the test.
std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The connection every test uses: loopback host, with port and password from the environment.
struct TestServer {
    WideText host = u"127.0.0.1";
    int32_t port = std::atoi(Setting("KALMO_TEST_PORT").c_str());
    WideText password = Utf8ToWide(Setting("KALMO_TEST_PASSWORD"));

    ServerAddress Address() const { return {host, port, password}; }
};

// The output of `tracker-server sql STATEMENT` (tab-separated, one line per row), or none when it fails.
std::optional<std::string> Sql(const std::string& statement) {
    const std::string script = Setting("KALMO_TRACKER_SERVER");
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout is the write end of the pipe. The child closes its read end so that it
    // holds only the writer.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const char* argv[] = {"bash", script.c_str(), "sql", statement.c_str(), nullptr};
    pid_t pid;
    const int spawned =
        posix_spawnp(&pid, "bash", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end before reading. Otherwise read would never see end of file,
    // because a writer would still be open.
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    // Reading ends at end of file or on error, and is skipped entirely when the spawn failed.
    for (ssize_t got; spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    // A failed spawn, a failed wait, a signal or a nonzero exit all give nullopt, so callers can
    // tell a failed query from empty output.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

// Upper-case hex of raw bytes, comparable line by line with the database's HEX() columns.
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

std::string Narrow(WideView text) {
    return WideToUtf8(text);
}

// A change statement as the client sends it: user texts escaped, the whole statement percent-encoded.
bool Change(const TestServer& server, WideView statement) {
    // The statement is percent-encoded as a whole, while Quoted escapes each user text, so both
    // layers take part.
    return RunStatement(PercentEncode(statement), server.Address());
}

// The text is escaped first and then wrapped in single quotes.
WideText Quoted(WideView text) {
    return u"'" + EscapeSqlText(text) + u"'";
}

WideText Number(int32_t value) {
    return IntToText(value);
}

// The issues of one application, fetched with the select the client builds.
std::vector<IssueRecord> IssuesOf(const TestServer& server, int32_t appId, WideView email = {},
                                  WideView tags = {}) {
    IssueFilter filter;
    filter.app = {0, 2};
    filter.type = {4, 5};
    filter.state = {3, 4};
    filter.email = email;
    filter.tags = tags;
    // The date range covers every stamp the tests insert.
    filter.from = {1000, 1, 1};
    filter.to = {9999, 12, 31};
    // Only the id matters here; the select is built for this single application.
    const AppRecord app{appId, {}};
    RecordStore store;
    const RequestStatus status =
        RequestRecords(store, server.Address(), false, BuildIssueSelect(filter, {&app, 1}));
    // EXPECT rather than ASSERT lets the function return store.issues even on failure, and the
    // caller's size check then reports it.
    EXPECT_EQ(status, RequestStatus::RequestOk);
    return store.issues;
}

// The list mixes quote and backslash combinations, LIKE wildcards, control and separator units,
// non-BMP characters, statement-breaking attempts, percent-encoding look-alikes and the empty
// text.
const std::vector<WideText> kHostileTexts = {
    u"it's",
    u"\\",
    u"\\'",
    u"'",
    u"''",
    u"\"",
    u"\\\"",
    u"x\\",
    u"\\\\'",
    u"%",
    u"50%",
    u"\\%",
    u"_",
    u"a_b",
    u"\\_",
    u"\r\n\t",
    u"\x01\x02\x07\x08\x0B\x0C\x1B\x1F\x7F\u0085\u2028",
    u"\U0001F600 caf\u00E9 \u65E5\u672C \U0001F389",
    u"'); DROP TABLE apps; --",
    u"\"); DROP TABLE apps; --",
    u"' OR '1'='1",
    u"\\'; delete from entrys; --",
    u"%41",
    u"50%25",
    u"%%2525",
    u"+&#=?/ a&pass=x",
    u"`back` ^{}|<>~",
    u"  spaced  ",
    u"",
};

// Appends the hostile texts to each other until the column's 255 characters are nearly full.
WideText LongHostileText() {
    WideText text;
    // The loop wraps through the list and stops at the first length of at least 200 units. No
    // entry is long enough to push the result past 255.
    for (size_t i = 0; text.size() < 200; i = (i + 1) % kHostileTexts.size()) text += kHostileTexts[i];
    return text;
}

// Each test first deletes the issues under its own application id, so reruns start from the same
// rows.
constexpr int32_t kHostileApp = 900001;
constexpr int32_t kLikeApp = 900002;

class TrackerServer : public testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test body when the environment is incomplete.
        ASSERT_GT(server.port, 0) << "KALMO_TEST_PORT is not set";
        ASSERT_FALSE(Setting("KALMO_TRACKER_SERVER").empty()) << "KALMO_TRACKER_SERVER is not set";
    }
    TestServer server;
};

TEST_F(TrackerServer, HostileTextsAreStoredAndReadBackUnchanged) {
    ASSERT_TRUE(Change(server, u"delete from entrys where app=" + Number(kHostileApp)));
    std::vector<WideText> texts = kHostileTexts;
    texts.push_back(LongHostileText());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The same quoted text goes into the app name and all five text columns, so one row covers
        // every column.
        const WideText q = Quoted(texts[i]);
        // Distinct time stamps keep the order of every listing unique.
        const WideText stamp = u"'2002-1-" + Number(static_cast<int32_t>(i + 1)) + u" 1:2:3'";
        ASSERT_TRUE(
            Change(server,
                   u"insert into entrys (ID, app, appname, type, state, title, description, info, email, "
                   u"tags, tstamp) values (NULL, " +
                       Number(kHostileApp) + u", " + q + u", 1, 2, " + q + u", " + q + u", " + q + u", " + q +
                       u", " + q + u", " + stamp + u");"))
            << Narrow(texts[i]);
    }

    // What the database holds, column by column.
    const std::optional<std::string> rows =
        Sql("select HEX(appname), HEX(title), HEX(description), HEX(info), HEX(email), HEX(tags) from entrys "
            "where app=" +
            std::to_string(kHostileApp) + " order by tstamp");
    ASSERT_TRUE(rows);
    std::string expected;
    for (const WideText& text : texts) {
        const std::string hex = Hex(WideToUtf8(text));
        expected += hex + "\t" + hex + "\t" + hex + "\t" + hex + "\t" + hex + "\t" + hex + "\n";
    }
    EXPECT_EQ(*rows, expected);

    // What the client reads back: newest first.
    const std::vector<IssueRecord> issues = IssuesOf(server, kHostileApp);
    ASSERT_EQ(issues.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The listing is newest first, so text i sits at index size - 1 - i.
        const IssueRecord& issue = issues[texts.size() - 1 - i];
        const std::string text = Narrow(texts[i]);
        EXPECT_EQ(Narrow(issue.appName), text);
        EXPECT_EQ(Narrow(issue.title), text);
        EXPECT_EQ(Narrow(issue.description), text);
        EXPECT_EQ(Narrow(issue.info), text);
        EXPECT_EQ(Narrow(issue.email), text);
        EXPECT_EQ(Narrow(issue.tags), text);
        EXPECT_EQ(issue.appId, kHostileApp);
        EXPECT_EQ(issue.type, 1);
        EXPECT_EQ(issue.state, 2);
        // Day i + 1 was written into the stamp of text i.
        EXPECT_EQ(issue.day, i + 1);
    }
}

TEST_F(TrackerServer, ApplicationNamesMatchThemselvesInUpdateAndDelete) {
    for (const WideText& name : kHostileTexts) {
        // Appending a quote keeps the new name distinct and makes it need escaping too.
        const WideText renamed = name + u"'2";
        // Both names are deleted first, so leftovers from an earlier run cannot match the search
        // below.
        ASSERT_TRUE(Change(server, u"delete from apps where description=" + Quoted(name) +
                                       u" or description=" + Quoted(renamed)));
        ASSERT_TRUE(Change(server, u"insert into apps (description) values (" + Quoted(name) + u")"))
            << Narrow(name);
        ASSERT_TRUE(Change(server, u"update apps set description=" + Quoted(renamed) +
                                       u" where description=" + Quoted(name)));

        RecordStore store;
        // With true and no select, the request fills store.apps, which the search below reads.
        ASSERT_EQ(RequestRecords(store, server.Address(), true, {}), RequestStatus::RequestOk);
        const auto found = std::find_if(store.apps.begin(), store.apps.end(),
                                        [&](const AppRecord& app) { return app.name == renamed; });
        ASSERT_NE(found, store.apps.end()) << Narrow(renamed);
        // The stored bytes of the row the client found must equal the intended name exactly.
        EXPECT_EQ(Sql("select HEX(description) from apps where ID=" + std::to_string(found->id)),
                  Hex(WideToUtf8(renamed)) + "\n");

        ASSERT_TRUE(Change(server, u"delete from apps where description=" + Quoted(renamed)));
        // Deleting by the escaped new name must remove that row, leaving a count of 0.
        EXPECT_EQ(Sql("select count(*) from apps where ID=" + std::to_string(found->id)), "0\n")
            << Narrow(name);
    }
}

TEST_F(TrackerServer, LikePatternsKeepTheirWildcardsAndTypedBackslashesMatchBackslashes) {
    ASSERT_TRUE(Change(server, u"delete from entrys where app=" + Number(kLikeApp)));
    // Each value goes into both email and tags, so both filters are tested on identical data.
    // Values come in pairs where one matches a pattern literally and the other only through a
    // wildcard or a backslash.
    const std::vector<WideText> values = {
        u"50%off@x.org", u"50Xoff@x.org", u"a_b@x.org",   u"axb@x.org",  u"C:\\dir@x.org",
        u"C:dir@x.org",  u"it's@x.org",   u"a\\_b@x.org", u"a\\b@x.com", u"say \"hi\"@x.com",
    };
    for (size_t i = 0; i < values.size(); ++i) {
        const WideText q = Quoted(values[i]);
        ASSERT_TRUE(
            Change(server,
                   u"insert into entrys (app, appname, type, state, title, description, info, email, tags, "
                   u"tstamp) values (" +
                       Number(kLikeApp) + u", 'like', 0, 0, '', '', '', " + q + u", " + q + u", '2003-1-" +
                       Number(static_cast<int32_t>(i + 1)) + u" 0:0:0')"));
    }
    const struct {
        WideText pattern;
        std::vector<WideText> matches;
    } cases[] = {
        {u"50%", {u"50%off@x.org", u"50Xoff@x.org"}},
        {u"a_b@%", {u"a_b@x.org", u"axb@x.org", u"a\\b@x.com"}},  // "_" matches the backslash too
        {u"a\\_b@%", {u"a\\_b@x.org"}},
        {u"a\\%", {u"a\\_b@x.org", u"a\\b@x.com"}},
        {u"C:\\dir@%", {u"C:\\dir@x.org"}},
        {u"C:%dir@x.org", {u"C:\\dir@x.org", u"C:dir@x.org"}},
        {u"it's@%", {u"it's@x.org"}},
        {u"say \"hi\"%", {u"say \"hi\"@x.com"}},
        {u"%.com", {u"a\\b@x.com", u"say \"hi\"@x.com"}},
        {u"", values},
        {u"%", values},
        {u"no such", {}},
    };
    // Each pattern runs once as the email filter and once as the tags filter. Results are sorted
    // because the order is not checked.
    for (const auto& c : cases) {
        std::vector<WideText> expected = c.matches;
        std::sort(expected.begin(), expected.end());
        for (const bool byTags : {false, true}) {
            std::vector<WideText> found;
            // An empty view sets no restriction, just as the "" pattern matches every value.
            const WideView none;
            for (const IssueRecord& issue : IssuesOf(server, kLikeApp, byTags ? none : WideView{c.pattern},
                                                     byTags ? WideView{c.pattern} : none))
                found.push_back(issue.email);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected) << (byTags ? "tags " : "email ") << Narrow(c.pattern);
        }
    }
}

TEST_F(TrackerServer, WrongPasswordFailsStatementsAndListings) {
    // The same server, but with one extra character in the password.
    const TestServer wrong{server.host, server.port, server.password + u"x"};
    EXPECT_FALSE(Change(wrong, u"insert into apps (description) values ('never stored')"));
    // Reading the database directly confirms that the refused statement stored nothing.
    EXPECT_EQ(Sql("select count(*) from apps where description='never stored'"), "0\n");
    RecordStore store;
    store.apps.push_back({1, u"kept"});
    // A refused listing must leave the store's earlier contents in place.
    EXPECT_EQ(RequestRecords(store, wrong.Address(), true, {}), RequestStatus::RequestPasswordRefused);
    ASSERT_EQ(store.apps.size(), 1u);
    EXPECT_EQ(store.apps[0].name, u"kept");
}

}  // namespace
}  // namespace kalmo
