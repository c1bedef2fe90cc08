// What the issue list and the filter boxes show for the records: texts and image indexes.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kalmo {

// Indexes into the shared 16 x 16 image list.
inline constexpr int32_t kAppImage = 7;
inline constexpr int32_t kAllImage = 8;
inline constexpr int32_t kRowIdImage = 9;
inline constexpr int32_t kNoImage = -1;

inline constexpr WideView kAllText = u"All";
inline constexpr std::array<WideView, 4> kTypeTexts = {u"Bug", u"Suggestion", u"New Feature", u"Info"};
inline constexpr std::array<WideView, 3> kStateTexts = {u"Unattended", u"Acknowledged ", u"Resolved"};

// The images of a type (0 to 3; any other value shows as a bug) and of a state (4 to 6; any other value
// shows as acknowledged).
int32_t TypeImage(int32_t type);
int32_t StateImage(int32_t state);

// The columns of the issue list, in order.
enum class IssueColumn : int32_t { Id, Application, Title, Description, State, Email, Tags, Date };
inline constexpr size_t kIssueColumnCount = 8;
inline constexpr std::array<WideView, kIssueColumnCount> kIssueColumnTitles = {
    u"ID", u"Application", u"Title", u"Description", u"State", u"Email", u"Tags", u"Date"};

struct ListCell {
    WideText text;
    int32_t image = kNoImage;
};

// One cell of an issue's row: the id with the row image; the application name with the type's image;
// the state as its image alone; the date as month-day-year without leading zeros (3-7-2015).
ListCell IssueCell(const IssueRecord& issue, IssueColumn column);

// "Kalmo#@! Records Number : 12"
WideText RecordsTitle(size_t count);

}  // namespace kalmo
