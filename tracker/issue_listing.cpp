/*
 * Turns an issue record into the text and image index of each issue-list cell, and builds the list
 * window's title from a record count. IssueCell picks the cell by column, and the type and state
 * images come from TypeImage and StateImage, which send out-of-range values to a fixed image.
 */
#include "tracker/issue_listing.h"

namespace kalmo {

int32_t TypeImage(int32_t type) {
    // Types 0 to 3 use the image of the same index; any other value, for example 7 or -1, gives
    // image 0.
    return type >= 0 && type <= 3 ? type : 0;
}

int32_t StateImage(int32_t state) {
    // State 0 gives image 4 and state 2 gives image 6; a state of -1 or 3 gives image 5, the same
    // as state 1.
    return state >= 0 && state <= 2 ? 4 + state : 5;
}

ListCell IssueCell(const IssueRecord& issue, IssueColumn column) {
    switch (column) {
        case IssueColumn::Id:
            return {IntToText(issue.id), kRowIdImage};
        case IssueColumn::Application:
            return {issue.appName, TypeImage(issue.type)};
        case IssueColumn::Title:
            return {issue.title, kNoImage};
        case IssueColumn::Description:
            return {issue.description, kNoImage};
        case IssueColumn::State:
            return {WideText(), StateImage(issue.state)};
        case IssueColumn::Email:
            return {issue.email, kNoImage};
        case IssueColumn::Tags:
            return {issue.tags, kNoImage};
        case IssueColumn::Date: {
            WideText date = IntToText(issue.month);
            date += u'-';
            date += IntToText(issue.day);
            date += u'-';
            date += IntToText(issue.year);
            return {date, kNoImage};
        }
    }
    // Reached only for a column value outside the enumeration; the result is empty text with no
    // image.
    return {};
}

WideText RecordsTitle(size_t count) {
    WideText title = u"Kalmo#@! Records Number : ";
    title += IntToText(static_cast<int32_t>(count));
    return title;
}

}  // namespace kalmo
