/*
 * Builds the select statement of an issue retrieval as one string of conditions joined by "and".
 * Application, type and state add an equality only when a real item is chosen. Email and tags
 * always add a like condition, and the date range always closes the where clause before the fixed
 * ordering.
 */
#include "tracker/issue_select.h"

#include "protocol/statement_text.h"

namespace kalmo {

namespace {

void AppendNumberCondition(WideText& out, WideView column, int32_t value) {
    out += column;
    out += u'=';
    out += IntToText(value);
    // Every number condition ends with " and " because the email condition always follows it.
    out += u" and ";
}

void AppendLike(WideText& out, WideView column, WideView pattern) {
    out += column;
    out += u" like '";
    // An empty box becomes "%", which matches any value.
    out += pattern.empty() ? WideText(u"%") : EscapeLikePattern(pattern);
    out += u"'";
}

void AppendDateTime(WideText& out, FilterDate date, WideView time) {
    out += u'\'';
    out += IntToText(date.year);
    out += u'-';
    out += IntToText(date.month);
    out += u'-';
    out += IntToText(date.day);
    out += u' ';
    out += time;
    out += u'\'';
}

}  // namespace

bool ChoiceCounts(FilterChoice choice) {
    // With count 5 (four types, then "All"), indexes 0 to 3 set a condition, while 4 ("All") and
    // -1 (none) do not; a count of 0 or 1 rejects every index.
    return choice.selected >= 0 && choice.selected < choice.count - 1;
}

WideText BuildIssueSelect(const IssueFilter& filter, std::span<const AppRecord> apps) {
    WideText out = u"select * from entrys where ";
    // The condition uses the record's id, not the box index: index 2 with apps[2].id 7 gives
    // app=7.
    if (ChoiceCounts(filter.app) && static_cast<size_t>(filter.app.selected) < apps.size())
        AppendNumberCondition(out, u"app", apps[filter.app.selected].id);
    if (ChoiceCounts(filter.type)) AppendNumberCondition(out, u"type", filter.type.selected);
    if (ChoiceCounts(filter.state)) AppendNumberCondition(out, u"state", filter.state.selected);
    AppendLike(out, u"email", filter.email);
    out += u" and ";
    AppendLike(out, u"tags", filter.tags);
    out += u" and tstamp between ";
    AppendDateTime(out, filter.from, u"00:00:00");
    out += u" and ";
    AppendDateTime(out, filter.to, u"23:59:59");
    out += u" order by type asc, state asc, tstamp desc;";
    return out;
}

}  // namespace kalmo
