// Fetching the issues of a filter into the store, and what a failed fetch is reported with.
#pragma once

#include "protocol/records.h"
#include "protocol/server_exchange.h"
#include "runtime/text.h"
#include "tracker/connection_settings.h"
#include "tracker/issue_select.h"

namespace kalmo {

// The message of a retrieval's status; empty for RequestOk.
WideView RetrievalMessage(RequestStatus status);

// Sends the filter's select; RequestOk and RequestIncomplete replace the store's issues.
RequestStatus FetchIssues(RecordStore& store, const IssueFilter& filter, std::span<const AppRecord> apps,
                          const ConnectionSettings& settings, const ExchangeLimits& limits = {});

}  // namespace kalmo
