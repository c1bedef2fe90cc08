// Deleting issues by id: one statement per issue, and which of them ran.
#pragma once

#include "protocol/server_exchange.h"
#include "runtime/text.h"
#include "tracker/connection_settings.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kalmo {

// delete from entrys where ID = 12 ;
WideText BuildDeleteIssueStatement(int32_t id);

struct DeletionOutcome {
    std::vector<bool> deleted;  // one per id, in the order given: its statement ran
    WideView message;           // empty when every statement ran
};

// One statement per id, in order; a failed one does not stop the others.
DeletionOutcome DeleteIssues(std::span<const int32_t> ids, const ConnectionSettings& settings,
                             const ExchangeLimits& limits = {});

}  // namespace kalmo
