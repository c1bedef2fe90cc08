/*
 * Tests how server replies are cut into records and decoded. ExtractRecordText finds the next text
 * between REC: and RECorDEnD from a position and moves the position past it, and
 * CollectRecordTexts gathers all of them as views into the reply. ParseIssueRecord and
 * ParseAppRecord split one record on RS into fields, and ReplaceApps and ReplaceIssues run the
 * whole chain to refill one list of a RecordStore. Markers are found by text alone, so a record
 * counts even without header, start or stop marker.
 */
#include "protocol/reply_decoding.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kalmo {
namespace {

constexpr WideView kHead = u"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n";
constexpr WideView kStart = u"\x1E--DaTaReCORDstarT--";
constexpr WideView kStop = u"\x1E--DaTaReCORDstoP--";

// A record as the server writes it: "REC:", each field followed by RS, then "RECorDEnD".
WideText Record(std::initializer_list<WideView> fields) {
    WideText text(kRecordOpener);
    for (WideView field : fields) (text += field) += kFieldSeparator;
    return text += kRecordCloser;
}

// stopped set to false leaves off the stop marker, which models a reply that was cut short.
WideText Reply(std::initializer_list<WideView> records, bool stopped = true) {
    WideText text = WideText(kHead) + WideText(kStart);
    for (WideView record : records) text += record;
    if (stopped) text += kStop;
    return text;
}

// Example texts write RS as "|".
WideText Rs(WideView text) {
    WideText result(text);
    for (char16_t& unit : result)
        if (unit == u'|') unit = kFieldSeparator;
    return result;
}

std::string Narrow(WideView text) {
    return WideToUtf8(text);
}

TEST(RecordTextDecoding, ExtractCutsBetweenTheMarkersAndDropsTheUnitBeforeTheCloser) {
    // In the first case the text runs from unit 6 to the closer at 10. The last of those four
    // units is dropped to give a|b, and the position moves to 19, just past the closer. A single
    // unit between the markers leaves an empty record.
    const struct {
        WideText reply;
        uint32_t from;
        std::optional<WideText> record;
        uint32_t after;
    } cases[] = {
        {Rs(u"xxREC:a|b|RECorDEnDyy"), 0, Rs(u"a|b"), 19},
        {u"REC:RECorDEnD", 0, u"", 13},
        {u"REC:xRECorDEnD", 0, u"", 14},
        {u"REC:xyRECorDEnD", 0, u"x", 15},
        {Rs(u"REC:aRECorDEnD REC:bc|RECorDEnD"), 1, u"bc", 31},
        {u"REC:aRECorDEnD", 14, std::nullopt, 14},  // at the end
        {u"no records here", 0, std::nullopt, 0},
        {Rs(u"REC:a| no closer"), 0, std::nullopt, 0},
        {u"RECorDEnD REC:", 0, std::nullopt, 0},     // a closer counts only after an opener
        {u"RECREC:aaRECRECorDEnD", 0, u"aaRE", 21},  // partial markers before the real ones
    };
    // A failed search leaves the position where it was.
    for (const auto& c : cases) {
        uint32_t position = c.from;
        EXPECT_EQ(ExtractRecordText(c.reply, position), c.record) << Narrow(c.reply);
        EXPECT_EQ(position, c.after) << Narrow(c.reply);
    }
}

TEST(RecordTextDecoding, CollectGivesViewsIntoTheReplyInOrder) {
    // The last record has one field, so only its dropped RS lies between that field and the
    // closer.
    const WideText reply = Reply({Record({u"1", u"one"}), Record({u"2", u"two"}), Record({u"3"})});
    const std::vector<WideView> records = CollectRecordTexts(reply);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], Rs(u"1|one"));
    EXPECT_EQ(records[1], Rs(u"2|two"));
    EXPECT_EQ(records[2], u"3");
    // Each view must point inside reply, so the texts are not copies and live only as long as
    // reply.
    for (WideView record : records) {
        EXPECT_GE(record.data(), reply.data());
        EXPECT_LE(record.data() + record.size(), reply.data() + reply.size());
    }
}

TEST(RecordTextDecoding, CollectKeepsEveryCompleteRecordOfAnUnfinishedReply) {
    // Complete records before a break are kept and a partial one is dropped. A closer inside a
    // field ends the record early, giving 1| after the dropped unit, and the leftover b|c| is
    // skipped up to the next opener.
    const struct {
        const char* what;
        WideText reply;
        std::vector<WideText> records;
    } cases[] = {
        {"no stop marker", Reply({Record({u"1"}), Record({u"2"})}, false) + Rs(u"REC:3|part"), {u"1", u"2"}},
        {"opener without closer",
         Reply({Record({u"1"}), Rs(u"REC:2|"), Record({u"3"}).substr(0, 9)}),
         {u"1"}},
        {"closer inside a field",
         Reply({Record({u"1", u"aRECorDEnDb", u"c"}), Record({u"4"})}),
         {Rs(u"1|"), u"4"}},
        {"no opener", WideText(kHead) + WideText(kStop), {}},
        {"empty", u"", {}},
    };
    for (const auto& c : cases) {
        const std::vector<WideView> records = CollectRecordTexts(c.reply);
        EXPECT_EQ(std::vector<WideText>(records.begin(), records.end()), c.records) << c.what;
    }
}

TEST(RecordTextDecoding, CollectHasNoLimitOnTheNumberOfRecords) {
    WideText body;
    // The collected list grows with the reply: all 1234 records come back, in order.
    for (int i = 0; i < 1234; ++i) body += Record({IntToText(i)});
    const WideText reply = Reply({body});
    const std::vector<WideView> records = CollectRecordTexts(reply);
    ASSERT_EQ(records.size(), 1234u);
    for (int i = 0; i < 1234; ++i) EXPECT_EQ(records[i], IntToText(i));
}

TEST(IssueDecoding, ReadsAWholeRecord) {
    const WideText reply = Reply({Record({u"12", u"3", u"Notes", u"0", u"2", u"Crash on save", u"Steps", u"",
                                          u"reporter@example.org", u"ui,save", u"2016-04-09 14:05:00"})});
    const std::vector<WideView> records = CollectRecordTexts(reply);
    ASSERT_EQ(records.size(), 1u);
    const IssueRecord issue = ParseIssueRecord(records[0]);
    EXPECT_EQ(issue.id, 12);
    EXPECT_EQ(issue.appId, 3);
    EXPECT_EQ(issue.appName, u"Notes");
    EXPECT_EQ(issue.type, 0);
    EXPECT_EQ(issue.state, 2);
    EXPECT_EQ(issue.title, u"Crash on save");
    EXPECT_EQ(issue.description, u"Steps");
    EXPECT_EQ(issue.info, u"");
    EXPECT_EQ(issue.email, u"reporter@example.org");
    EXPECT_EQ(issue.tags, u"ui,save");
    EXPECT_EQ(issue.year, 2016);
    EXPECT_EQ(issue.month, 4);
    EXPECT_EQ(issue.day, 9);
    EXPECT_EQ(issue.hour, 14);
    EXPECT_EQ(issue.minute, 5);
    EXPECT_EQ(issue.second, 0);
}

TEST(IssueDecoding, ShortRecordsLeaveZerosAndEmptyTexts) {
    const IssueRecord empty = ParseIssueRecord(u"");
    EXPECT_EQ(empty.id, 0);
    EXPECT_EQ(empty.appId, 0);
    EXPECT_EQ(empty.type, 0);
    EXPECT_EQ(empty.state, 0);
    // One concatenation checks all six texts empty, and one sum checks all six stamp parts zero.
    EXPECT_EQ(empty.appName + empty.title + empty.description + empty.info + empty.email + empty.tags, u"");
    EXPECT_EQ(empty.year + empty.month + empty.day + empty.hour + empty.minute + empty.second, 0);

    // Missing fields keep their zero or empty default, while the present ones still land in order.
    const IssueRecord fewer = ParseIssueRecord(Rs(u"12|3|Notes|1"));
    EXPECT_EQ(fewer.id, 12);
    EXPECT_EQ(fewer.appId, 3);
    EXPECT_EQ(fewer.appName, u"Notes");
    EXPECT_EQ(fewer.type, 1);
    EXPECT_EQ(fewer.state, 0);
    EXPECT_EQ(fewer.title, u"");
    EXPECT_EQ(fewer.tags, u"");
    EXPECT_EQ(fewer.year, 0);
}

TEST(IssueDecoding, LastFieldLosesItsLastUnitWithoutTheExtraSeparator) {
    WideText text =
        Record({u"1", u"2", u"App", u"0", u"0", u"t", u"d", u"i", u"e", u"g", u"2016-04-09 14:05:37"});
    text.erase(text.size() - kRecordCloser.size() - 1, 1);  // the RS after the stamp
    // Without the RS, the unit dropped before the closer is the 7 of the stamp, so 14:05:3 gives
    // second 3.
    const std::vector<WideView> records = CollectRecordTexts(text);
    ASSERT_EQ(records.size(), 1u);
    const IssueRecord issue = ParseIssueRecord(records[0]);
    EXPECT_EQ(issue.minute, 5);
    EXPECT_EQ(issue.second, 3);

    const WideText appReply = Rs(u"REC:5|NotesRECorDEnD");
    const std::vector<WideView> apps = CollectRecordTexts(appReply);
    ASSERT_EQ(apps.size(), 1u);
    // Here too the unit before the closer is dropped, so Notes written without its RS reads as
    // Note.
    EXPECT_EQ(ParseAppRecord(apps[0]).name, u"Note");
}

TEST(IssueDecoding, NumbersNeedPlainDigitsAndSmallFieldsKeepTheLowByte) {
    // Only plain decimal digits with an optional minus count; anything else gives 0. Type and
    // state keep the low byte, so 300 becomes 44, -1 becomes 255 and 256 becomes 0.
    const struct {
        WideView id, type, state;
        int32_t expectedId;
        uint8_t expectedType, expectedState;
    } cases[] = {
        {u"12a", u"300", u"-1", 0, 44, 255},
        {u"-7", u"3", u"2", -7, 3, 2},
        {u"007", u"+1", u" 1", 7, 0, 0},
        {u"", u"256", u"x", 0, 0, 0},
        {u"2147483647", u"0", u"0", 2147483647, 0, 0},
    };
    for (const auto& c : cases) {
        // The record stops after state, so the later fields take their defaults.
        const WideText record =
            WideText(c.id) + Rs(u"|1|app|") + WideText(c.type) + Rs(u"|") + WideText(c.state);
        const IssueRecord issue = ParseIssueRecord(record);
        EXPECT_EQ(issue.id, c.expectedId) << Narrow(record);
        EXPECT_EQ(issue.type, c.expectedType) << Narrow(record);
        EXPECT_EQ(issue.state, c.expectedState) << Narrow(record);
    }
}

TEST(IssueDecoding, CutsTheStampIntoItsParts) {
    // The stamp splits at dashes, blanks and colons. A part that is not a number gives 0 without
    // spoiling the others, and missing parts stay 0. Without the dashes nothing is found at all,
    // not even the year.
    const struct {
        WideView stamp;
        int32_t year;
        int month, day, hour, minute, second;
    } cases[] = {
        {u"2016-04-09 14:05:00", 2016, 4, 9, 14, 5, 0},    {u"2016-4-9 7:5:3", 2016, 4, 9, 7, 5, 3},
        {u"2016-04-09  14 :05:59", 2016, 4, 9, 14, 5, 59},  // blanks around the hour are trimmed
        {u"2016-04-09 14:05", 2016, 4, 9, 14, 5, 0},       {u"2016-04-09", 2016, 4, 9, 0, 0, 0},
        {u"2016-xx-09 14:05:07", 2016, 0, 9, 14, 5, 7},    {u"2016-04-09 14:05:00.5", 2016, 4, 9, 14, 5, 0},
        {u"2016-04-09 14:05:07:30", 2016, 4, 9, 14, 5, 0},  // the second is all the rest
        {u"2016/04/09 14:05:00", 0, 0, 0, 0, 0, 0},        {u"", 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Fields after the stamp are ignored; checking tags shows that the stamp sits in the
        // eleventh field.
        const WideText record =
            Rs(u"1|2|a|0|0|t|d|i|e|g|") + WideText(c.stamp) + Rs(u"|ignored|1999-1-1 1:1:1");
        const IssueRecord issue = ParseIssueRecord(record);
        EXPECT_EQ(issue.tags, u"g");
        EXPECT_EQ(issue.year, c.year) << Narrow(c.stamp);
        EXPECT_EQ(issue.month, c.month) << Narrow(c.stamp);
        EXPECT_EQ(issue.day, c.day) << Narrow(c.stamp);
        EXPECT_EQ(issue.hour, c.hour) << Narrow(c.stamp);
        EXPECT_EQ(issue.minute, c.minute) << Narrow(c.stamp);
        EXPECT_EQ(issue.second, c.second) << Narrow(c.stamp);
    }
}

TEST(IssueDecoding, KeepsTextsAsReceived) {
    // UTF-8 as it comes off the wire: an e acute, a euro sign, two CJK characters and an emoji.
    const WideText reply = WideText(kHead) + Rs(Utf8ToWide("REC:1|2|Caf\xC3\xA9 \xE2\x82\xAC|0|0|"
                                                           "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x90\x9B|"
                                                           "a REC: b|||x|2016-04-09 14:05:00|RECorDEnD"));
    RecordStore store;
    ReplaceIssues(store, reply);
    ASSERT_EQ(store.issues.size(), 1u);
    EXPECT_EQ(store.issues[0].appName, u"Caf\u00e9 \u20ac");
    EXPECT_EQ(store.issues[0].title, u"\u65e5\u672c \U0001F41B");
    EXPECT_EQ(store.issues[0].description, u"a REC: b");
    EXPECT_EQ(store.issues[0].tags, u"x");
    EXPECT_EQ(store.issues[0].second, 0);
}

class ReplyDecoding : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture fills both lists first, so each test can see whether a reply touches the
        // other list.
        ReplaceApps(store, Reply({Record({u"3", u"Notes"}), Record({u"7", u"Web shop"})}));
        ReplaceIssues(store, Reply({Record({u"12", u"3", u"Notes"}), Record({u"13", u"7", u"Web shop"}),
                                    Record({u"14", u"7", u"Web shop"})}));
    }

    RecordStore store;
};

TEST_F(ReplyDecoding, AppsReplyGivesEveryApplicationInOrder) {
    ASSERT_EQ(store.apps.size(), 2u);
    EXPECT_EQ(store.apps[0].id, 3);
    EXPECT_EQ(store.apps[0].name, u"Notes");
    EXPECT_EQ(store.apps[1].id, 7);
    EXPECT_EQ(store.apps[1].name, u"Web shop");
}

TEST_F(ReplyDecoding, EachReplyReplacesOnlyItsOwnListWhole) {
    ReplaceApps(store, Reply({Record({u"9", u"Tools"})}));
    ASSERT_EQ(store.apps.size(), 1u);
    EXPECT_EQ(store.apps[0].name, u"Tools");
    ASSERT_EQ(store.issues.size(), 3u);
    EXPECT_EQ(store.issues[2].id, 14);

    ReplaceIssues(store, Reply({Record({u"20", u"9", u"Tools"})}));
    ASSERT_EQ(store.issues.size(), 1u);
    EXPECT_EQ(store.issues[0].id, 20);
    EXPECT_EQ(store.issues[0].appName, u"Tools");
    ASSERT_EQ(store.apps.size(), 1u);
}

TEST_F(ReplyDecoding, ReplyWithoutRecordsEmptiesItsList) {
    ReplaceIssues(store, Reply({}));
    EXPECT_TRUE(store.issues.empty());
    EXPECT_EQ(store.apps.size(), 2u);

    // A reply with no records, even an empty text, clears the list instead of keeping the old one.
    ReplaceApps(store, u"");
    EXPECT_TRUE(store.apps.empty());
}

}  // namespace
}  // namespace kalmo
