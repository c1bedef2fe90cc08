/*
 * Turns a request status into the retrieval's message, and fetches the issues of a filter by
 * building its select with BuildIssueSelect and passing it to RequestRecords with the address from
 * the saved connection settings.
 */
#include "tracker/retrieval.h"

#include "tracker/messages.h"
#include "tracker/sign_in.h"

namespace kalmo {

WideView RetrievalMessage(RequestStatus status) {
    switch (status) {
        case RequestStatus::RequestOk:
            return {};
        case RequestStatus::RequestNoConnection:
            return kNoAnswerMessage;
        case RequestStatus::RequestBadReply:
            return kRetrievalBadRequestMessage;
        case RequestStatus::RequestPasswordRefused:
            return kPasswordErrorMessage;
        case RequestStatus::RequestIncomplete:
            return kIncompleteReplyMessage;
    }
    // Any status value outside the listed cases is reported as a bad reply.
    return kRetrievalBadRequestMessage;
}

RequestStatus FetchIssues(RecordStore& store, const IssueFilter& filter, std::span<const AppRecord> apps,
                          const ConnectionSettings& settings, const ExchangeLimits& limits) {
    const WideText select = BuildIssueSelect(filter, apps);
    // The flag is false here; SignIn passes true with an empty statement for its application-list
    // request.
    return RequestRecords(store, AddressOf(settings), false, select, limits);
}

}  // namespace kalmo
