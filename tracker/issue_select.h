// The select of an issue retrieval, built from the main window's filter row.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

#include <cstdint>
#include <span>

namespace kalmo {

// A filter combo box as it was read: the selected index (-1 for none) and the item count. The last
// item is "All".
struct FilterChoice {
    int32_t selected = -1;
    int32_t count = 0;
};

struct FilterDate {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

struct IssueFilter {
    FilterChoice app;    // one item per application of the store, in store order, then "All"
    FilterChoice type;   // the index is the type value; 4 is "All"
    FilterChoice state;  // the index is the state value; 3 is "All"
    WideText email;      // LIKE patterns: "%" and "_" are wildcards
    WideText tags;
    FilterDate from;  // from its first second
    FilterDate to;    // to its last second
};

// A choice sets a condition only when it selects an item other than the last ("All").
bool ChoiceCounts(FilterChoice choice);

// One line, for example:
// select * from entrys where app=3 and type=1 and email like '%' and tags like '%' and tstamp between
// '2015-3-7 00:00:00' and '2015-3-9 23:59:59' order by type asc, state asc, tstamp desc;
// An application index that apps does not hold gives no application condition.
WideText BuildIssueSelect(const IssueFilter& filter, std::span<const AppRecord> apps);

}  // namespace kalmo
