// The exchange of one request over real loopback sockets. The server side is a scripted fake that plays
// back byte pieces with chosen splits and pauses: it does what a real tracker server will not do on
// demand (markers and characters split between receives, stalls, broken framing, wrong status lines).
#include "protocol/server_exchange.h"
#include "protocol/http_reply.h"
#include "protocol/reply_decoding.h"
#include "protocol/socket_link.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace kalmo {
namespace {

using test_support::LoopbackListener;
using test_support::LoopbackPeer;

// The separator byte that Record writes after each field and that Start puts before the start
// marker.
constexpr std::string_view kRs = "\x1E";
// The status line and one header, without the blank line that ends the head; Reply adds any extra
// headers and then that blank line.
constexpr std::string_view kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n";
// The offset at which MarkerAcrossBoundary cuts a reply into two sends; the tests treat it as a
// receive boundary.
constexpr size_t kBoundary = 4096;

// Pause between two scripted pieces, so that each arrives in a receive of its own.
constexpr int32_t kPieceGapMs = 15;
// How long a server that keeps the connection open waits for the client to hang up.
constexpr int32_t kHoldMs = 3000;
// Long enough that a client waiting for silence would outlast a holding server.
constexpr ExchangeLimits kPatient{5000, 10000};
// Only the second value differs from kPatient. Its 300 ms is below the 1000 ms gap used in the
// statement test and below kHoldMs, so a client using these limits gives up on a silent server
// before the server does.
constexpr ExchangeLimits kImpatient{5000, 300};

// "REC:", each field followed by RS, "RECorDEnD".
std::string Record(std::initializer_list<std::string_view> fields) {
    std::string text = "REC:";
    // The field and then the separator are appended, so Record({"3", "Notes"}) gives REC:3, RS,
    // Notes, RS, RECorDEnD; an empty field still gets its separator.
    for (std::string_view field : fields) (text += field) += kRs;
    return text + "RECorDEnD";
}

std::string Issue(int id, std::string_view title) {
    // Eleven fields with the id first and the title sixth; the rest are fixed, and IssueTitles
    // later reads back only the title.
    return Record({std::to_string(id), "3", "Notes", "0", "2", title, "Steps", "", "a@example.org", "ui",
                   "2016-04-09 14:05:00"});
}

// Issues 1 to count titled "Issue 1" and so on.
std::string Issues(int count) {
    std::string text;
    for (int id = 1; id <= count; ++id) text += Issue(id, "Issue " + std::to_string(id));
    return text;
}

std::vector<std::string> Titles(int count) {
    std::vector<std::string> titles;
    // The titles that Issues(count) writes, in the same order and as UTF-8, for comparison with
    // IssueTitles.
    for (int id = 1; id <= count; ++id) titles.push_back("Issue " + std::to_string(id));
    return titles;
}

std::string Start() {
    // The start marker with the separator byte in front of it; every records reply here puts it
    // ahead of the first record.
    return std::string(kRs) + "--DaTaReCORDstarT--";
}

// Status line and headers (more header lines in extra), the blank line, then the body.
std::string Reply(std::string_view body, std::string_view extra = "") {
    return std::string(kHead) + std::string(extra) + "\r\n" + std::string(body);
}

// Frames each chunk as its size in lowercase hex, CRLF, the data and CRLF, then adds the zero-size
// chunk and the empty trailer. A 40-byte chunk gets the size line "28".
std::string Chunked(const std::vector<std::string>& chunks) {
    std::string text;
    char size[32];
    for (const std::string& chunk : chunks) {
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        text += size + chunk + "\r\n";
    }
    return text + "0\r\n\r\n";
}

// Cuts text at the given offsets (ascending) into pieces.
std::vector<std::string> Cut(std::string_view text, std::initializer_list<size_t> offsets) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at : offsets) {
        // Each piece runs from the previous offset up to this one, so Cut("abcdef", {2, 4}) gives
        // "ab", "cd" and "ef".
        pieces.emplace_back(text.substr(from, at - from));
        from = at;
    }
    pieces.emplace_back(text.substr(from));
    return pieces;
}

// What comes before a marker padded (outside any record) so that the marker begins `before` bytes ahead
// of byte 4096; the whole is cut there into two pieces.
std::vector<std::string> MarkerAcrossBoundary(std::string_view lead, std::string_view marker, size_t before) {
    std::string reply(lead);
    // The pad count is 4096 − before − lead size, so lead must be at most 4096 − before bytes
    // long. The marker then starts at byte 4096 − before: with before = 0 it opens the second
    // piece, and with before equal to its length it closes the first.
    reply.append(kBoundary - before - reply.size(), '.');
    reply += marker;
    return Cut(reply, {kBoundary});
}

// Close ends the connection after the last piece. Hold keeps it open, so only the client's own
// decision can end the exchange early.
enum class Ending { Close, Hold };

// What the fake server does once a client connects: read the request, send the pieces, end.
struct Script {
    std::vector<std::string> pieces;
    Ending ending = Ending::Close;
    int32_t gapMs = kPieceGapMs;  // pause before each piece but the first
    int32_t readDelayMs = 0;      // pause before the request is read
};

struct ServerSeen {
    // Set once a connection is accepted, before the request is read.
    bool connected = false;
    // Whatever ReadRequest returned within 5000 ms; the helpers check how it starts.
    std::string request;
    bool clientHungUp = false;  // Hold: the client closed before the server gave up waiting
};

// Accepts one connection on loopback and plays the script: the pieces with a pause between them, then
// a close, or the connection kept open until the client hangs up.
class FakeServer {
public:
    // The thread starts in the initializer list, and members are built in declaration order, so
    // listener_ and seen_ already exist when Play runs. thread_ must stay the last member for this
    // to hold.
    explicit FakeServer(Script script) : thread_([this, script = std::move(script)] { Play(script); }) {}
    // Joins if Finish was not called, for example after a failed ASSERT, because destroying a
    // joinable std::thread calls std::terminate.
    ~FakeServer() {
        if (thread_.joinable()) thread_.join();
    }

    // Uses the listener's own port, so the client reaches this server's thread, with the password
    // the tests expect after pass=.
    ServerAddress address(WideView host = u"127.0.0.1") const { return {host, listener_.port(), u"secret"}; }
    // Joining before reading seen_ makes the thread's writes complete and visible. Call it once,
    // after the client call has returned, since a second join throws.
    ServerSeen Finish() {
        thread_.join();
        return seen_;
    }

private:
    void Play(const Script& script) {
        // If no client connects within 10000 ms, seen_ keeps its defaults: not connected, empty
        // request, no hang-up.
        LoopbackPeer peer = listener_.Accept(10000);
        if (!peer.valid()) return;
        seen_.connected = true;
        // While the server is not reading, a large request fills the socket buffers, and the
        // client must keep sending in several parts.
        std::this_thread::sleep_for(std::chrono::milliseconds(script.readDelayMs));
        seen_.request = peer.ReadRequest(5000);
        for (size_t i = 0; i < script.pieces.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.gapMs));
            // A failed send ends the script early and leaves clientHungUp false.
            if (!peer.Send(script.pieces[i])) return;
        }
        // Records whether the client closed within kHoldMs. The Hold cases expect true, which
        // shows the client stopped on its own instead of waiting for the server.
        if (script.ending == Ending::Hold) seen_.clientHungUp = peer.AwaitClose(kHoldMs);
    }

    LoopbackListener listener_;
    ServerSeen seen_;
    std::thread thread_;
};

// A store holding one application and one issue from an earlier reply.
RecordStore EarlierStore() {
    // App id 99 and issue title "old" let the tests tell whether a reply replaced or kept each
    // list.
    RecordStore store;
    store.apps.push_back({99, u"Old app"});
    IssueRecord issue;
    issue.id = 98;
    issue.title = u"old";
    store.issues.push_back(issue);
    return store;
}

std::vector<std::string> IssueTitles(const RecordStore& store) {
    std::vector<std::string> titles;
    for (const IssueRecord& issue : store.issues) titles.push_back(WideToUtf8(issue.title));
    return titles;
}

struct RecordsResult {
    RequestStatus status;
    RecordStore store;
    ServerSeen seen;
};

// Requests the issue list from a fake server playing the pieces, into a store with earlier lists.
RecordsResult RequestIssues(Script script, const ExchangeLimits& limits = kPatient) {
    FakeServer server(std::move(script));
    // RequestOk is only a placeholder until RequestRecords' return value overwrites it.
    RecordsResult result{RequestStatus::RequestOk, EarlierStore(), {}};
    // false selects the issue request, reqresponce.php with the statement as its query.
    result.status = RequestRecords(result.store, server.address(), false, u"select * from entrys", limits);
    // Called after RequestRecords returns, so seen includes whether the client hung up on a held
    // connection.
    result.seen = server.Finish();
    return result;
}

// The issue titles of EarlierStore, expected whenever a reply must leave the issues alone.
const std::vector<std::string> kUnchanged = {"old"};

// Each case checks the status, the issue titles and the untouched application list. RequestOk and
// RequestIncomplete replace the issues with the records read so far, even with none.
// RequestBadReply and RequestPasswordRefused keep the earlier issue.
TEST(RecordsExchange, RepliesGiveTheirStatusAndReplaceTheIssuesOnlyWhenAccepted) {
    const std::string ok = Reply(Start() + Issues(3) + std::string(kStopMarker));
    const std::string errpass = std::string(kPasswordErrorMarker);
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        Ending ending;
        RequestStatus status;
        std::vector<std::string> titles;
    } cases[] = {
        {"whole reply, server closes", {ok}, Ending::Close, RequestStatus::RequestOk, Titles(3)},
        {"stop marker, connection kept open", {ok}, Ending::Hold, RequestStatus::RequestOk, Titles(3)},
        {"status line one byte at a time",
         [&] {
             std::vector<std::string> pieces;
             // The first 17 bytes are exactly "HTTP/1.1 200 OK\r\n", so the whole status line
             // arrives one byte per piece before the rest.
             for (char c : std::string_view(ok).substr(0, 17)) pieces.emplace_back(1, c);
             pieces.emplace_back(ok.substr(17));
             return pieces;
         }(),
         Ending::Hold, RequestStatus::RequestOk, Titles(3)},
        {"stop marker alone, no start marker, no records",
         {Reply(kStopMarker)},
         Ending::Hold,
         RequestStatus::RequestOk,
         {}},
        {"HTTP/1.0",
         {"HTTP/1.0 200 OK\r\n\r\n" + Start() + Issues(3) + std::string(kStopMarker)},
         Ending::Close,
         RequestStatus::RequestBadReply,
         kUnchanged},
        {"not found",
         {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
         Ending::Hold,
         RequestStatus::RequestBadReply,
         kUnchanged},
        {"status line without its end, then close",
         {"HTTP/1.1 200 OK"},
         Ending::Close,
         RequestStatus::RequestBadReply,
         kUnchanged},
        {"closed without a byte", {}, Ending::Close, RequestStatus::RequestBadReply, kUnchanged},
        {"empty body, closed at once", {Reply("")}, Ending::Close, RequestStatus::RequestIncomplete, {}},
        {"closed in the middle of a record",
         {Reply(Start() + Issues(2) + "REC:3" + std::string(kRs) + "3" + std::string(kRs) + "No")},
         Ending::Close,
         RequestStatus::RequestIncomplete,
         Titles(2)},
        {"password error as the whole body",
         {Reply(errpass)},
         Ending::Close,
         RequestStatus::RequestPasswordRefused,
         kUnchanged},
        {"password error in a later piece, connection kept open",
         {Reply(Start() + Issues(2)), errpass + Issues(1)},
         Ending::Hold,
         RequestStatus::RequestPasswordRefused,
         kUnchanged},
        {"password error and stop marker inside records are record text",
         {Reply(Start() + Issue(1, "ERRPASS\r\nlogin") + Issue(2, "--DaTaReCORDstoP--") + Issue(3, "x") +
                std::string(kStopMarker))},
         Ending::Hold,
         RequestStatus::RequestOk,
         {"ERRPASS\r\nlogin", "--DaTaReCORDstoP--", "x"}},
        {"zero byte ends the reply text",
         {Reply(Start() + Issues(2) + std::string(1, '\0') + Issue(3, "after") + std::string(kStopMarker))},
         Ending::Hold,
         RequestStatus::RequestIncomplete,
         Titles(2)},
        {"Content-Length with the stop marker",
         {Reply(Start() + Issues(2) + std::string(kStopMarker),
                "Content-Length: " + std::to_string(Start().size() + Issues(2).size() + kStopMarker.size()) +
                    "\r\n")},
         Ending::Hold,
         RequestStatus::RequestOk,
         Titles(2)},
        {"Content-Length body without the stop marker, connection kept open",
         {Reply(Start() + Issues(2),
                "Content-Length: " + std::to_string(Start().size() + Issues(2).size()) + "\r\n")},
         Ending::Hold,
         RequestStatus::RequestIncomplete,
         Titles(2)},
        {"Content-Length longer than what comes before the close",
         {Reply(Start() + Issues(2), "Content-Length: 100000\r\n")},
         Ending::Close,
         RequestStatus::RequestIncomplete,
         Titles(2)},
        {"chunked, size lines inside records and split between pieces, connection kept open",
         [] {
             const std::string body = Start() + Issues(3) + std::string(kStopMarker);
             const std::string reply =
                 Reply(Chunked({body.substr(0, 40), body.substr(40, 100), body.substr(140)}),
                       "Transfer-Encoding: chunked\r\n");
             // Inside the first size line "28", then around the end of the first chunk and the second
             // size line "64": between the CR and LF after the data, inside "64", between its CR and LF.
             const size_t first = reply.find("\r\n\r\n") + 4;
             // The first "\r\n\r\n" ends the head, so first is the first byte of the size line
             // "28" and first + 1 splits it. second is the CR after the first chunk's data: +1
             // falls before its LF, +3 between the 6 and the 4, +5 between the next CR and LF, and
             // +6 just after it.
             const size_t second = reply.find("\r\n64\r\n");
             return Cut(reply, {first + 1, second + 1, second + 3, second + 5, second + 6});
         }(),
         Ending::Hold, RequestStatus::RequestOk, Titles(3)},
        {"chunked, last chunk without the stop marker, connection kept open",
         {Reply(Chunked({Start() + Issues(1), Issues(3).substr(Issue(1, "Issue 1").size())}),
                "Transfer-Encoding: chunked\r\n")},
         Ending::Hold,
         RequestStatus::RequestIncomplete,
         Titles(3)},
        {"chunked, closed inside a chunk",
         {Reply("400\r\n" + Start() + Issues(2), "Transfer-Encoding: chunked\r\n")},
         Ending::Close,
         RequestStatus::RequestIncomplete,
         Titles(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own FakeServer and listener, so a case that goes wrong cannot leak
        // bytes into the next one.
        const RecordsResult result = RequestIssues({.pieces = c.pieces, .ending = c.ending});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(IssueTitles(result.store), c.titles);
        // An issue request must never replace the application list, whatever the outcome.
        ASSERT_EQ(result.store.apps.size(), 1u);
        EXPECT_EQ(result.store.apps[0].id, 99);
        EXPECT_TRUE(result.seen.request.starts_with("GET /kalmo/reqresponce.php?pass=secret&query=select"));
        // A reply decided by its own bytes or framing does not wait for the server to close.
        if (c.ending == Ending::Hold) {
            EXPECT_TRUE(result.seen.clientHungUp);
        }
    }
}

// The server holds the connection and the client uses kImpatient, so the silence limit ends every
// case. Nothing received, or half a status line, is a bad reply that keeps the issues; records
// followed by silence are incomplete and replace them.
TEST(RecordsExchange, SilenceEndsTheWait) {
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        RequestStatus status;
        std::vector<std::string> titles;
    } cases[] = {
        {"nothing comes", {}, RequestStatus::RequestBadReply, kUnchanged},
        {"half a status line comes", {"HTTP/1.1 20"}, RequestStatus::RequestBadReply, kUnchanged},
        {"records come, then silence",
         {Reply(Start() + Issues(2) + "REC:3")},
         RequestStatus::RequestIncomplete,
         Titles(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsResult result = RequestIssues({.pieces = c.pieces, .ending = Ending::Hold}, kImpatient);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(IssueTitles(result.store), c.titles);
        EXPECT_TRUE(result.seen.clientHungUp);
    }
}

TEST(RecordsExchange, StopMarkerSplitAtEveryOffsetAroundAReceiveBoundaryIsSeen) {
    const std::string lead = Reply(Start() + Issues(10));
    // before runs from 0 to the marker length, so the cut falls before the marker, at each
    // position inside it, and after it; all ten records must still count as complete.
    for (size_t before = 0; before <= kStopMarker.size(); ++before) {
        SCOPED_TRACE(before);
        const RecordsResult result = RequestIssues(
            {.pieces = MarkerAcrossBoundary(lead, kStopMarker, before), .ending = Ending::Hold});
        EXPECT_EQ(result.status, RequestStatus::RequestOk);
        EXPECT_EQ(IssueTitles(result.store), Titles(10));
    }
}

TEST(RecordsExchange, PasswordErrorSplitAtEveryOffsetAroundAReceiveBoundaryLeavesTheListsAlone) {
    const std::string lead = Reply(Start() + Issues(10));
    // At every split, the password error outside the records refuses the whole reply, even with
    // ten complete records ahead of it.
    for (size_t before = 0; before <= kPasswordErrorMarker.size(); ++before) {
        SCOPED_TRACE(before);
        const RecordsResult result = RequestIssues(
            {.pieces = MarkerAcrossBoundary(lead, kPasswordErrorMarker, before), .ending = Ending::Hold});
        EXPECT_EQ(result.status, RequestStatus::RequestPasswordRefused);
        EXPECT_EQ(IssueTitles(result.store), kUnchanged);
    }
}

TEST(RecordsExchange, CharacterSplitBetweenReceivesSurvives) {
    const std::string title = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";  // café € and an emoji
    const std::string reply = Reply(Start() + Issue(1, title) + std::string(kStopMarker));
    const size_t at = reply.find(title);
    // Offsets into the title: 4 cuts the two-byte é after its lead byte, 7 and 8 fall inside the
    // three-byte €, and 11, 12 and 13 inside the four-byte emoji.
    for (size_t inside : {4u, 7u, 8u, 11u, 12u, 13u}) {
        SCOPED_TRACE(inside);
        const RecordsResult result =
            RequestIssues({.pieces = Cut(reply, {at + inside}), .ending = Ending::Hold});
        EXPECT_EQ(result.status, RequestStatus::RequestOk);
        EXPECT_EQ(IssueTitles(result.store), std::vector<std::string>{title});
    }
}

TEST(RecordsExchange, ApplicationListReplacesOnlyTheApplications) {
    // With true, RequestRecords asks retapps.php for applications; each record here holds an id
    // and a name.
    FakeServer server({.pieces = {Reply(Start() + Record({"3", "Notes"}) + Record({"7", "Web shop"}) +
                                        std::string(kStopMarker))}});
    RecordStore store = EarlierStore();
    EXPECT_EQ(RequestRecords(store, server.address(), true, u"", kPatient), RequestStatus::RequestOk);
    EXPECT_TRUE(server.Finish().request.starts_with("GET /kalmo/retapps.php?pass=secret HTTP/1.1\r\n"));
    // The two records replace the earlier application in reply order, while the issue keeps its
    // old title.
    ASSERT_EQ(store.apps.size(), 2u);
    EXPECT_EQ(store.apps[0].id, 3);
    EXPECT_EQ(store.apps[0].name, u"Notes");
    EXPECT_EQ(store.apps[1].id, 7);
    EXPECT_EQ(store.apps[1].name, u"Web shop");
    EXPECT_EQ(IssueTitles(store), kUnchanged);
}

TEST(RecordsExchange, LongRequestIsSentWhole) {
    // Far more than the socket buffers hold while the server is not reading yet: several sends.
    const WideText statement =
        u"select * from entrys where title = '" + WideText(1024 * 1024, u'a') + u"'";
    FakeServer server(
        {.pieces = {Reply(Start() + Issues(1) + std::string(kStopMarker))}, .readDelayMs = 300});
    RecordStore store;
    EXPECT_EQ(RequestRecords(store, server.address(), false, statement, kPatient), RequestStatus::RequestOk);
    const std::string request = server.Finish().request;
    // The expected bytes come from the same builder with the server's own address.
    const std::string expected = BuildRecordsRequest(server.address(), false, statement);
    EXPECT_EQ(request.size(), expected.size());
    // The sizes are compared first for a short message; comparing with == inside EXPECT_TRUE
    // avoids printing two strings of more than a megabyte on failure.
    EXPECT_TRUE(request == expected);
}

TEST(Connection, HostsAndPorts) {
    const struct {
        const char* name;
        WideView host;
    } hosts[] = {
        {"padded dotted address, read in decimal", u"127.000.000.001"},
        {"name", u"localhost"},
    };
    for (const auto& h : hosts) {
        SCOPED_TRACE(h.name);
        FakeServer server({.pieces = {Reply(std::string(kStopMarker))}});
        RecordStore store;
        EXPECT_EQ(RequestRecords(store, server.address(h.host), false, u"select 1", kPatient),
                  RequestStatus::RequestOk);
        EXPECT_TRUE(server.Finish().connected);
    }
}

TEST(Connection, PortOutsideTheRangeIsNoConnectionWithoutAnAttempt) {
    LoopbackListener listener;
    // The last port in the loop is derived from this one, so the listener must have a real port.
    ASSERT_NE(listener.port(), 0);
    // 65536 above the listening port would reach it if the port were taken modulo 65536.
    for (int32_t port : {0, -1, 70000, 65536 + listener.port()}) {
        SCOPED_TRACE(port);
        RecordStore store = EarlierStore();
        EXPECT_EQ(RequestRecords(store, {u"127.0.0.1", port, u"secret"}, false, u"select 1", kPatient),
                  RequestStatus::RequestNoConnection);
        EXPECT_EQ(IssueTitles(store), kUnchanged);
        EXPECT_FALSE(RunStatement(u"delete from apps", {u"127.0.0.1", port, u"secret"}, kPatient));
        EXPECT_FALSE(listener.Accept(50).valid());
    }
}

TEST(Connection, RefusedConnectionLeavesTheListsAlone) {
    LoopbackListener listener;
    const int32_t port = listener.port();
    // Closing the listener frees its port, so connecting there is refused rather than left
    // waiting.
    listener.Close();
    RecordStore store = EarlierStore();
    EXPECT_EQ(RequestRecords(store, {u"127.0.0.1", port, u"secret"}, true, u"", kPatient),
              RequestStatus::RequestNoConnection);
    EXPECT_EQ(IssueTitles(store), kUnchanged);
    ASSERT_EQ(store.apps.size(), 1u);
    EXPECT_FALSE(RunStatement(u"delete from apps", {u"127.0.0.1", port, u"secret"}, kPatient));

    // SocketLink on its own: the failed Open returns false, the link stays disconnected and
    // errorText is filled.
    SocketLink link;
    EXPECT_FALSE(link.Open(u"127.0.0.1", port, 5000));
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(link.errorText().empty());
}

bool RunAgainst(Script script, const ExchangeLimits& limits = kPatient, bool* hungUp = nullptr) {
    FakeServer server(std::move(script));
    // The statement is passed already percent-encoded, as BuildStatementRequest expects from its
    // caller.
    const bool result = RunStatement(u"delete%20from%20apps%20where%20ID%3D1", server.address(), limits);
    const ServerSeen seen = server.Finish();
    EXPECT_TRUE(seen.request.starts_with("GET /kalmo/execq.php?pass=secret&query=delete%20from"));
    if (hungUp) *hungUp = seen.clientHungUp;
    return result;
}

// Only a success marker makes RunStatement true. Both markers in one piece give success, but a
// failure in an earlier piece decides before a later success is read. A close, a password error,
// an HTTP/1.0 reply or a framed body without a marker all give false.
TEST(StatementExchange, MarkersDecide) {
    const std::string ok(kSuccessMarker);
    const std::string err(kFailureMarker);
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        Ending ending;
        bool result;
    } cases[] = {
        {"success marker, connection kept open", {Reply(ok)}, Ending::Hold, true},
        {"failure marker, connection kept open", {Reply(err)}, Ending::Hold, false},
        {"both markers in one piece: success wins", {Reply(err + ok)}, Ending::Hold, true},
        {"failure in an earlier piece than success", {Reply(err), ok}, Ending::Hold, false},
        {"success after the status line in a piece of its own",
         {std::string(kHead) + "\r\n", ok},
         Ending::Hold,
         true},
        {"no marker, then close", {Reply("done")}, Ending::Close, false},
        {"password error, then close", {Reply(std::string(kPasswordErrorMarker))}, Ending::Close, false},
        {"HTTP/1.0", {"HTTP/1.0 200 OK\r\n\r\n" + ok}, Ending::Close, false},
        {"Content-Length body without a marker, connection kept open",
         {Reply("nothing", "Content-Length: 7\r\n")},
         Ending::Hold,
         false},
        {"chunked success",
         {Reply(Chunked({ok.substr(0, 5), ok.substr(5)}), "Transfer-Encoding: chunked\r\n")},
         Ending::Hold,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool hungUp = false;
        EXPECT_EQ(RunAgainst({.pieces = c.pieces, .ending = c.ending}, kPatient, &hungUp), c.result);
        if (c.ending == Ending::Hold) {
            EXPECT_TRUE(hungUp);
        }
    }

    bool hungUp = false;
    // The success marker comes only after a silence longer than the client waits.
    EXPECT_FALSE(RunAgainst({.pieces = {Reply("working"), ok}, .ending = Ending::Hold, .gapMs = 1000},
                            kImpatient, &hungUp));
    // The client must close the held connection itself, within its silence limit, rather than wait
    // through the 1000 ms gap.
    EXPECT_TRUE(hungUp);
}

// The same boundary sweep as for records, for both statement markers with an empty body ahead of
// the padding; every split must give that marker's result and end with the client hanging up.
TEST(StatementExchange, MarkerSplitAtEveryOffsetAroundAReceiveBoundaryIsSeen) {
    const std::string lead = Reply("");
    for (const auto& [marker, result] : {std::pair{kSuccessMarker, true}, std::pair{kFailureMarker, false}}) {
        for (size_t before = 0; before <= marker.size(); ++before) {
            SCOPED_TRACE(std::string(marker.substr(1)) + " " + std::to_string(before));
            bool hungUp = false;
            EXPECT_EQ(
                RunAgainst({.pieces = MarkerAcrossBoundary(lead, marker, before), .ending = Ending::Hold},
                           kPatient, &hungUp),
                result);
            EXPECT_TRUE(hungUp);
        }
    }
}

// The reader alone: however the bytes are cut into receives, the outcome and the body are the same.
TEST(ReplyReader, OutcomeAndBodyDoNotDependOnHowTheBytesArrive) {
    // One title holds the text that the records test treats as record text, plus a CR LF and a
    // multibyte character, so cuts land inside both.
    const std::string records =
        Start() + Issue(1, "caf\xC3\xA9 ERRPASS\r\n") + Issue(2, "\xF0\x9F\x98\x80 x");
    // Header names in mixed case must still be recognised. Content-Length equal to the records'
    // size leaves "junk" out of the body and gives Cut, since no stop marker arrives. The
    // statement case puts the first five bytes of the failure marker before success, and that must
    // not count as a failure.
    const struct {
        const char* name;
        ReplyKind kind;
        std::string reply;
        ReplyOutcome outcome;
    } cases[] = {
        {"records closed by the stop marker", ReplyKind::Records,
         Reply(records + std::string(kStopMarker) + "tail"), ReplyOutcome::Complete},
        {"chunked records", ReplyKind::Records,
         Reply(Chunked({records.substr(0, 30), records.substr(30, 1),
                        records.substr(31) + std::string(kStopMarker)}),
               "transfer-encoding: Chunked\r\n"),
         ReplyOutcome::Complete},
        {"Content-Length without a stop marker", ReplyKind::Records,
         Reply(records + "junk", "CONTENT-LENGTH: " + std::to_string(records.size()) + "\r\n"),
         ReplyOutcome::Cut},
        {"password error after records", ReplyKind::Records,
         Reply(records + std::string(kPasswordErrorMarker)), ReplyOutcome::PasswordRefused},
        {"statement success", ReplyKind::Statement,
         Reply(std::string(kFailureMarker.substr(0, 5)) + std::string(kSuccessMarker)),
         ReplyOutcome::Succeeded},
    };
    // The outcome, and the body when it is the reply text to decode.
    auto read = [](ReplyKind kind, const std::vector<std::string_view>& pieces) {
        // A fresh reader for each call: Feed every piece, then End gives the outcome. The body is
        // returned only for Complete and Cut, where it must equal the records without framing,
        // markers or tail.
        ReplyReader reader(kind);
        for (std::string_view piece : pieces) reader.Feed(piece);
        const ReplyOutcome outcome = reader.End();
        const bool decoded = outcome == ReplyOutcome::Complete || outcome == ReplyOutcome::Cut;
        return std::pair{outcome, decoded ? std::string(reader.body()) : std::string()};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view reply = c.reply;
        const auto whole = read(c.kind, {reply});
        EXPECT_EQ(whole.first, c.outcome);
        const bool decoded = c.outcome == ReplyOutcome::Complete || c.outcome == ReplyOutcome::Cut;
        EXPECT_EQ(whole.second, decoded ? records : "");
        // Every two-piece split, including an empty first or last piece, must give exactly the
        // same pair as the whole reply.
        for (size_t at = 0; at <= reply.size(); ++at)
            ASSERT_EQ(read(c.kind, {reply.substr(0, at), reply.substr(at)}), whole) << "cut at " << at;
        std::vector<std::string_view> bytes;
        for (size_t at = 0; at < reply.size(); ++at) bytes.push_back(reply.substr(at, 1));
        EXPECT_EQ(read(c.kind, bytes), whole) << "byte by byte";
    }
}

// Each of the four parts is read as decimal 0 to 255 with at most three digits, so "001.010" gives
// 1 and 10, not octal values. Four digits, a value over 255, a missing, extra or empty part, a
// port, letters and IPv6 text give nullopt.
TEST(DottedAddress, PartsAreDecimalWithLeadingZerosAllowed) {
    using Address = std::array<uint8_t, 4>;
    const struct {
        WideView host;
        std::optional<Address> address;
    } cases[] = {
        {u"192.168.001.010", Address{192, 168, 1, 10}},
        {u"10.0.0.1", Address{10, 0, 0, 1}},
        {u"127.000.000.001", Address{127, 0, 0, 1}},
        {u"255.255.255.255", Address{255, 255, 255, 255}},
        {u"256.1.1.1", std::nullopt},
        {u"0001.2.3.4", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"1.2.3.4.5", std::nullopt},
        {u"1..3.4", std::nullopt},
        {u"1.2.3.4:80", std::nullopt},
        {u"abc.def.ghi.jkl", std::nullopt},
        {u"::1", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDottedAddress(c.host), c.address) << WideToUtf8(c.host);
}

// Decoding the bytes record by record gives what converting the whole text first gives, also when
// invalid UTF-8 stands next to the markers.
TEST(RecordDecodingFromUtf8, MatchesDecodingTheConvertedText) {
    // Literals are split where a hex escape is followed by a hex digit, since a hex escape would
    // swallow that digit. The last view has an explicit length so that its zero byte, and what
    // follows, stay inside the view.
    const std::string_view replies[] = {
        "REC:\xC3RECorDEnD",
        "REC:12\x1E\xF0\x9F\x98RECorDEnD",
        "\xE2REC:\xE2\x82x\x1ERECorDEnD\xC3",
        "REC:7\x1E\xF0\x9F\x98\x80RECorDEnD",
        "REC:1\x1E"
        "ab\xC0\x80RECorDEnDREC:\xED\xA0\x80\x1ERECorDEnD",
        "REC:\x80\x80\xFF"
        "3\x1EN\xC3\xA9\x1ERECorDEnD",
        std::string_view("REC:1\x1E"
                         "a\x1ERECorDEnD\0REC:2\x1E"
                         "b\x1ERECorDEnD",
                         32),
    };
    for (std::string_view bytes : replies) {
        RecordStore fromText;
        RecordStore fromBytes;
        const WideText text = Utf8ToWide(bytes);
        // The wide path converts the whole reply before decoding it, while the byte path decodes
        // straight from the UTF-8 bytes. The counts must match before any fields are compared.
        ReplaceApps(fromText, text);
        ReplaceIssues(fromText, text);
        ReplaceAppsFromUtf8(fromBytes, bytes);
        ReplaceIssuesFromUtf8(fromBytes, bytes);
        ASSERT_EQ(fromBytes.apps.size(), fromText.apps.size());
        ASSERT_EQ(fromBytes.issues.size(), fromText.issues.size());
        for (size_t i = 0; i < fromText.apps.size(); ++i) {
            EXPECT_EQ(fromBytes.apps[i].id, fromText.apps[i].id);
            EXPECT_EQ(fromBytes.apps[i].name, fromText.apps[i].name);
            const IssueRecord& a = fromBytes.issues[i];
            const IssueRecord& b = fromText.issues[i];
            // std::tie compares every field in one expectation, so a mismatch in any of them fails
            // the record.
            EXPECT_EQ(std::tie(a.id, a.appId, a.appName, a.type, a.state, a.title, a.description, a.info,
                               a.email, a.tags, a.day, a.month, a.year, a.hour, a.minute, a.second),
                      std::tie(b.id, b.appId, b.appName, b.type, b.state, b.title, b.description, b.info,
                               b.email, b.tags, b.day, b.month, b.year, b.hour, b.minute, b.second));
        }
    }
}

}  // namespace
}  // namespace kalmo
