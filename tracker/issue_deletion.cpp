/*
 * Deletes issues one statement at a time, recording for each id whether its statement ran.
 */
#include "tracker/issue_deletion.h"

#include "tracker/messages.h"
#include "tracker/sign_in.h"

namespace kalmo {

WideText BuildDeleteIssueStatement(int32_t id) {
    WideText statement = u"delete from entrys where ID = ";
    statement += IntToText(id);
    statement += u" ;";
    return statement;
}

DeletionOutcome DeleteIssues(std::span<const int32_t> ids, const ConnectionSettings& settings,
                             const ExchangeLimits& limits) {
    DeletionOutcome outcome;
    outcome.deleted.reserve(ids.size());
    // The address is formed once and used for every statement.
    const ServerAddress server = AddressOf(settings);
    for (const int32_t id : ids) {
        // Digits, blanks, "=" and ";" only: the exchange encodes the blanks.
        const bool ran = RunStatement(BuildDeleteIssueStatement(id), server, limits);
        outcome.deleted.push_back(ran);
        // Set on any failure and never cleared, so one failed id among many still leaves the
        // message.
        if (!ran) outcome.message = kIssuesNotDeletedMessage;
    }
    return outcome;
}

}  // namespace kalmo
