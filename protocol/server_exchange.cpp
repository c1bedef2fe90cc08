#include "protocol/server_exchange.h"

#include "protocol/http_reply.h"
#include "protocol/reply_decoding.h"
#include "protocol/socket_link.h"

#include <string>
#include <vector>

namespace kalmo {
namespace {

constexpr size_t kReceiveSize = 64 * 1024;

// Sends the request on an open link and reads until the reply is decided: by its own bytes, by the
// server closing, by a failed receive, or by receiveMs of silence. Closes the link.
template <typename AfterFeed>
void Exchange(SocketLink& link, std::string_view request, ReplyReader& reader, const ExchangeLimits& limits,
              AfterFeed&& afterFeed) {
    // A failed send decides nothing by itself: the server may have answered before it stopped reading.
    link.SendAll(request, limits.receiveMs);
    std::vector<char> buffer(kReceiveSize);
    while (reader.outcome() == ReplyOutcome::Pending) {
        const Received received = link.Receive(buffer, limits.receiveMs);
        if (received.result != ReceiveResult::Data) {
            reader.End();
            break;
        }
        reader.Feed(std::string_view(buffer.data(), received.count));
        afterFeed();
    }
    link.Close();
}

}  // namespace

RequestStatus RequestRecords(RecordStore& store, const ServerAddress& server, bool wantApps,
                             WideView statement, const ExchangeLimits& limits) {
    // A host that cannot stand in a request gives no request, and no connection is made.
    const std::string request = BuildRecordsRequest(server, wantApps, statement);
    SocketLink link;
    if (request.empty() || !link.Open(server.host, server.port, limits.connectMs))
        return RequestStatus::RequestNoConnection;
    ReplyReader reader(ReplyKind::Records);
    // Records are decoded as they arrive, into lists that replace the store's only if the reply is taken.
    std::vector<AppRecord> apps;
    std::vector<IssueRecord> issues;
    const auto decode = [&] {
        reader.TakeRecords([&](std::string_view record) {
            if (wantApps)
                apps.push_back(ParseAppRecordFromUtf8(record));
            else
                issues.push_back(ParseIssueRecordFromUtf8(record));
        });
    };
    Exchange(link, request, reader, limits, decode);
    decode();

    const ReplyOutcome outcome = reader.outcome();
    if (outcome == ReplyOutcome::PasswordRefused) return RequestStatus::RequestPasswordRefused;
    if (outcome != ReplyOutcome::Complete && outcome != ReplyOutcome::Cut)
        return RequestStatus::RequestBadReply;
    // A reply cut short still replaces the list with the whole records it brought.
    if (wantApps)
        store.apps = std::move(apps);
    else
        store.issues = std::move(issues);
    return outcome == ReplyOutcome::Complete ? RequestStatus::RequestOk : RequestStatus::RequestIncomplete;
}

bool RunStatement(WideView encodedStatement, const ServerAddress& server, const ExchangeLimits& limits) {
    const std::string request = BuildStatementRequest(server, encodedStatement);
    SocketLink link;
    if (request.empty() || !link.Open(server.host, server.port, limits.connectMs)) return false;
    ReplyReader reader(ReplyKind::Statement);
    Exchange(link, request, reader, limits, [] {});
    return reader.outcome() == ReplyOutcome::Succeeded;
}

}  // namespace kalmo
