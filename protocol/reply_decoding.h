// Cutting a reply text into records ("REC:" ... "RECorDEnD") and records into fields at RS.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kalmo {

inline constexpr char16_t kFieldSeparator = u'\x1E';
inline constexpr WideView kRecordOpener = u"REC:";
inline constexpr WideView kRecordCloser = u"RECorDEnD";
// The same markers in the reply's bytes; all ASCII, so a UTF-8 sequence never holds them.
inline constexpr std::string_view kRecordOpenerBytes = "REC:";
inline constexpr std::string_view kRecordCloserBytes = "RECorDEnD";

// The next record text at or after position, as a view into reply; position moves past the record.
// None when no complete record follows (the position then stays).
std::optional<WideView> ExtractRecordText(WideView reply, uint32_t& position);

// Every record text of the reply, in order, as views into it.
std::vector<WideView> CollectRecordTexts(WideView reply);

AppRecord ParseAppRecord(WideView record);
IssueRecord ParseIssueRecord(WideView record);

// A record from its bytes between "REC:" and "RECorDEnD", as the two above read its converted text.
AppRecord ParseAppRecordFromUtf8(std::string_view recordBytes);
IssueRecord ParseIssueRecordFromUtf8(std::string_view recordBytes);

// Replace one list of the store with the records of an accepted reply.
void ReplaceApps(RecordStore& store, WideView reply);
void ReplaceIssues(RecordStore& store, WideView reply);

// The same from the reply's UTF-8 bytes, converted one record at a time: the records are exactly those
// of ReplaceApps and ReplaceIssues on Utf8ToWide(reply), without the whole text in memory.
void ReplaceAppsFromUtf8(RecordStore& store, std::string_view reply);
void ReplaceIssuesFromUtf8(RecordStore& store, std::string_view reply);

}  // namespace kalmo
