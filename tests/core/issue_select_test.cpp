/*
 * Tests BuildIssueSelect, which turns the filter boxes into one select over entrys. It writes a
 * condition on application, type and state only where a real item is chosen, then the email and
 * tags LIKE patterns and the date range, in that order and with the same sort. kApps supplies the
 * ids that a chosen application index maps to.
 */
#include "tracker/issue_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmo {
namespace {

const std::vector<AppRecord> kApps = {{7, u"Notes"}, {12, u"Web shop"}, {30, u"Caf\u00E9"}};

// The boxes as they are filled: one item per application then "All", four types then "All", three
// states then "All"; everything on "All", from 2015-3-7 to 2015-12-31.
IssueFilter AllFilter() {
    IssueFilter filter;
    filter.app = {3, 4};
    filter.type = {4, 5};
    filter.state = {3, 4};
    filter.from = {2015, 3, 7};
    filter.to = {2015, 12, 31};
    return filter;
}

std::string Select(const IssueFilter& filter) {
    return WideToUtf8(BuildIssueSelect(filter, kApps));
}

const std::string kTail =
    "email like '%' and tags like '%' and tstamp between '2015-3-7 00:00:00' and '2015-12-31 23:59:59' "
    "order by type asc, state asc, tstamp desc;";

TEST(IssueSelect, ChoicesOnAllGiveOnlyTheMatchAnythingPatternsAndTheDateRange) {
    EXPECT_EQ(Select(AllFilter()), "select * from entrys where " + kTail);
}

TEST(IssueSelect, ChosenApplicationTypeAndStateComeFirstInThatOrder) {
    IssueFilter filter = AllFilter();
    filter.app.selected = 1;
    filter.type.selected = 0;
    filter.state.selected = 2;
    // The application is compared by its id, not by its index.
    EXPECT_EQ(Select(filter), "select * from entrys where app=12 and type=0 and state=2 and " + kTail);
}

TEST(IssueSelect, OnlyAnIndexBeforeTheLastItemCounts) {
    // Each choice is a selected index and an item count. A condition is written only for an index
    // from 0 up to count minus 2, since the last item is All, so a choice of index 2 with count 3
    // gives none even though kApps holds index 2.
    const struct {
        FilterChoice app, type, state;
        std::string conditions;
    } cases[] = {
        {{0, 4}, {3, 5}, {0, 4}, "app=7 and type=3 and state=0 and "},
        {{-1, 4}, {-1, 5}, {-1, 4}, ""},  // no selection (typed text matching no item)
        {{3, 4}, {4, 5}, {3, 4}, ""},     // "All"
        {{4, 4}, {5, 5}, {7, 4}, ""},     // past the last item
        {{2, 3}, {1, 2}, {0, 1}, ""},     // the last item, whatever the count
        {{2, 4}, {1, 5}, {1, 4}, "app=30 and type=1 and state=1 and "},
    };
    for (const auto& c : cases) {
        IssueFilter filter = AllFilter();
        filter.app = c.app;
        filter.type = c.type;
        filter.state = c.state;
        EXPECT_EQ(Select(filter), "select * from entrys where " + c.conditions + kTail) << c.conditions;
    }
}

TEST(IssueSelect, ApplicationIndexTheListDoesNotHoldGivesNoCondition) {
    IssueFilter filter = AllFilter();
    // Index 5 is below the All item of a 9-item box but past the three known applications, so it
    // is ignored, as is any index with an empty list.
    filter.app = {5, 9};
    EXPECT_EQ(Select(filter), "select * from entrys where " + kTail);
    EXPECT_EQ(WideToUtf8(BuildIssueSelect(filter, {})), "select * from entrys where " + kTail);
}

TEST(IssueSelect, PatternTextsAreEscapedForLikeAndKeepTheirWildcards) {
    // A quote becomes backslash-quote and a backslash becomes four backslashes; double quotes, CR,
    // LF and tab get backslash escapes. % and _ stay wildcards, and an empty text becomes %.
    const struct {
        WideText email, tags;
        std::string patterns;
    } cases[] = {
        {u"o'brien%", u"", "email like 'o\\'brien%' and tags like '%'"},
        {u"%.org", u"ui,_ave", "email like '%.org' and tags like 'ui,_ave'"},
        {u"", u"C:\\dir", "email like '%' and tags like 'C:\\\\\\\\dir'"},
        {u"\u00E9t\u00E9\r\n", u"say \"x\"\t",
         "email like '\u00E9t\u00E9\\r\\n' and tags like 'say \\\"x\\\"\\t'"},
    };
    for (const auto& c : cases) {
        IssueFilter filter = AllFilter();
        filter.email = c.email;
        filter.tags = c.tags;
        EXPECT_EQ(Select(filter), "select * from entrys where " + c.patterns +
                                      " and tstamp between '2015-3-7 00:00:00' and '2015-12-31 23:59:59' "
                                      "order by type asc, state asc, tstamp desc;")
            << c.patterns;
    }
}

TEST(IssueSelect, DatesAreUnpaddedAndAFromDateAfterTheToDateIsStillSent) {
    IssueFilter filter = AllFilter();
    filter.from = {2016, 1, 9};
    filter.to = {2002, 10, 1};
    // Dates are written without zero padding and are neither swapped nor checked, so the range can
    // be empty.
    EXPECT_EQ(Select(filter),
              "select * from entrys where email like '%' and tags like '%' and tstamp between "
              "'2016-1-9 00:00:00' and '2002-10-1 23:59:59' order by type asc, state asc, tstamp desc;");
}

}  // namespace
}  // namespace kalmo
