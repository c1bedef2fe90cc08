// The decoded application and issue records and the program's store of the current lists.
#pragma once

#include "runtime/text.h"

#include <cstdint>
#include <vector>

namespace kalmo {

struct AppRecord {
    int32_t id = 0;
    WideText name;
};

struct IssueRecord {
    int32_t id = 0;
    int32_t appId = 0;
    WideText appName;
    uint8_t type = 0;
    uint8_t state = 0;
    WideText title;
    WideText description;
    WideText info;
    WideText email;
    WideText tags;
    uint8_t day = 0;
    uint8_t month = 0;
    int32_t year = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

// The current application list and issue list, each in reply order. Each accepted reply replaces one
// list whole.
struct RecordStore {
    std::vector<AppRecord> apps;
    std::vector<IssueRecord> issues;
};

}  // namespace kalmo
