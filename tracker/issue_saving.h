// Saving an issue from the editor's choices: validation, the insert or update statement, the outcome.
#pragma once

#include "protocol/records.h"
#include "protocol/server_exchange.h"
#include "runtime/text.h"
#include "tracker/connection_settings.h"

#include <cstdint>

namespace kalmo {

inline constexpr uint32_t kTitleLimit = 100;
inline constexpr uint32_t kDescriptionLimit = 300;
inline constexpr uint32_t kInfoLimit = 300;
inline constexpr uint32_t kEmailLimit = 100;
inline constexpr uint32_t kTagsLimit = 100;
inline constexpr uint32_t kAppNameLimit = 100;

struct TimeStamp {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

// What the editor holds when Save is pressed. The indexes are -1 when nothing is selected.
struct IssueChoices {
    // New issue: the index of an application of the store. Edited issue: the index in a box that holds
    // only the issue's own application.
    int32_t app = -1;
    int32_t type = -1;   // 0 to 3
    int32_t state = -1;  // 0 to 2
    WideText title;
    WideText description;
    WideText info;
    WideText email;
    WideText tags;
    TimeStamp stamp;
};

// 2015-3-7 9:5:0: no leading zeros.
WideText TimeStampText(const TimeStamp& stamp);

// The first failed check's message, in the order application, type, state; empty when all pass.
// edited is null for a new issue.
WideView ValidateIssueChoices(const IssueChoices& choices, const IssueRecord* edited,
                              const RecordStore& store);

// The statements before percent-encoding; texts are cut to their limits and escaped. The choices must
// have passed validation.
WideText BuildInsertStatement(const IssueChoices& choices, const AppRecord& app);
WideText BuildUpdateStatement(const IssueChoices& choices, const IssueRecord& edited);

bool InsertIssue(const IssueChoices& choices, const RecordStore& store, const ConnectionSettings& settings,
                 const ExchangeLimits& limits = {});
bool UpdateIssue(const IssueChoices& choices, const IssueRecord& edited, const ConnectionSettings& settings,
                 const ExchangeLimits& limits = {});

struct SaveOutcome {
    bool saved = false;
    WideView message;  // shown with the title "Message"
};

// Validates, then updates the edited issue or inserts a new one.
SaveOutcome SaveIssue(const IssueChoices& choices, const IssueRecord* edited, const RecordStore& store,
                      const ConnectionSettings& settings, const ExchangeLimits& limits = {});

}  // namespace kalmo
