/*
 * Tests the tracker operations that sit on the text helpers. Statement builders must produce exact
 * SQL, with user texts cut to their limits and then backslash-escaped. Validation must reject
 * choices in a fixed order before anything is sent. Network operations must report failure against
 * a refused loopback port. Export must write a BOM-prefixed, backtick-separated UTF-16LE file that
 * replaces the old one whole. Listing cells turn issue fields into texts and image indexes.
 */
#include "tracker/app_management.h"
#include "tracker/export.h"
#include "tracker/issue_deletion.h"
#include "tracker/issue_listing.h"
#include "tracker/issue_saving.h"
#include "tracker/messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kalmo {
namespace {

// Statements are compared as UTF-8, so expectations can be narrow literals and failures print
// readable bytes.
std::string Utf8(WideView text) {
    return WideToUtf8(text);
}

// Quotes, a backslash, CR/LF, a tab and double quotes show every escape the builders apply. "%"
// and "_" show the characters that stay as typed.
IssueChoices HostileChoices() {
    IssueChoices choices;
    choices.app = 1;
    choices.type = 2;
    choices.state = 1;
    choices.title = u"it's \\x";
    choices.description = u"two\r\nlines\t\"q\"";
    choices.info = u"50% a_b";
    choices.email = u"a@b.org";
    choices.tags = u"";
    choices.stamp = {2015, 3, 7, 9, 5, 0};
    return choices;
}

TEST(IssueStatements, InsertAndUpdateHaveTheirExactTexts) {
    // The ID is sent as NULL, and the app id and name come from the AppRecord (12, O'Hara), not
    // from choices.app.
    EXPECT_EQ(
        Utf8(BuildInsertStatement(HostileChoices(), AppRecord{12, u"O'Hara"})),
        "INSERT INTO `entrys` (`ID`, `app`, `appname`, `type`, `state`, `title`, `description`, `info`, "
        "`email`, `tags` , `tstamp`) VALUES (NULL, 12 , 'O\\'Hara' , 2 , 1, 'it\\'s \\\\x' , "
        "'two\\r\\nlines\\t\\\"q\\\"' , '50% a_b' , 'a@b.org' , '' , '2015-3-7 9:5:0')");
    IssueRecord edited;
    edited.id = 64;
    // The update leaves the application fields alone and selects the row by the edited record's
    // id.
    EXPECT_EQ(Utf8(BuildUpdateStatement(HostileChoices(), edited)),
              "UPDATE `entrys` SET  type = 2 , state = 1 , title = 'it\\'s \\\\x' , description = "
              "'two\\r\\nlines\\t\\\"q\\\"' , info = '50% a_b' , email = 'a@b.org' , tags = '' , tstamp = "
              "'2015-3-7 9:5:0' where ID = 64;");
}

TEST(IssueStatements, TextsAreCutToTheirLimitsBeforeEscaping) {
    IssueChoices choices = HostileChoices();
    // After cutting, the title keeps 99 'a' plus the quote, which escaping then doubles to \'.
    // Because the cut comes first, the limit counts units before escaping: 100 for the title and
    // app name, 300 for the description.
    choices.title = WideText(99, u'a') + u"'tail";
    choices.description = WideText(301, u'd');
    const std::string statement = Utf8(BuildInsertStatement(choices, AppRecord{1, WideText(120, u'n')}));
    EXPECT_NE(statement.find("'" + std::string(100, 'n') + "' ,"), std::string::npos);
    EXPECT_NE(statement.find("'" + std::string(99, 'a') + "\\'' ,"), std::string::npos);
    EXPECT_NE(statement.find("'" + std::string(300, 'd') + "' ,"), std::string::npos);
}

TEST(IssueStatements, TimeStampHasNoLeadingZeros) {
    // No field is zero-padded.
    EXPECT_EQ(Utf8(TimeStampText({2015, 3, 7, 9, 5, 0})), "2015-3-7 9:5:0");
    EXPECT_EQ(Utf8(TimeStampText({1999, 12, 31, 23, 59, 59})), "1999-12-31 23:59:59");
}

TEST(IssueValidation, ChecksApplicationThenTypeThenState) {
    RecordStore store;
    store.apps = {{7, u"Notes"}, {12, u"Web"}};
    IssueRecord edited;
    struct Case {
        int32_t app, type, state;
        const IssueRecord* edited;
        WideView message;
    };
    // The application is checked first, then the type, then the state, and an empty message means
    // valid. A new issue needs an app index inside store.apps (2 fails with two apps), a type in
    // 0..3 and a state in 0..2. An edited issue accepts only app 0.
    const Case cases[] = {
        {-1, -1, -1, nullptr, kSelectAppMessage},
        {2, 0, 0, nullptr, kSelectAppMessage},
        {1, -1, -1, nullptr, kSelectTypeMessage},
        {1, 4, 0, nullptr, kSelectTypeMessage},
        {1, 3, -1, nullptr, kSelectStateMessage},
        {1, 3, 3, nullptr, kSelectStateMessage},
        {1, 3, 2, nullptr, {}},
        {0, 0, 0, &edited, {}},
        {1, 0, 0, &edited, kSelectAppMessage},
        {-1, 0, 0, &edited, kSelectAppMessage},
    };
    for (const Case& c : cases) {
        IssueChoices choices;
        choices.app = c.app;
        choices.type = c.type;
        choices.state = c.state;
        EXPECT_EQ(ValidateIssueChoices(choices, c.edited, store), c.message)
            << c.app << " " << c.type << " " << c.state << (c.edited ? " edited" : " new");
    }
}

TEST(IssueValidation, AFailedCheckSendsNothing) {
    // Nothing listens on port 1 of this machine's loopback; validation stops before any attempt.
    const ConnectionSettings settings{u"127.0.0.1", u"1", u"pw"};
    IssueChoices choices = HostileChoices();
    choices.state = -1;
    RecordStore store;
    store.apps = {{7, u"Notes"}, {12, u"Web"}};
    // This call stops at validation. The next one passes validation and fails on the connection,
    // and the different messages tell the two stages apart.
    const SaveOutcome outcome = SaveIssue(choices, nullptr, store, settings);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, kSelectStateMessage);
    choices.state = 0;
    const SaveOutcome failed = SaveIssue(choices, nullptr, store, settings);
    EXPECT_FALSE(failed.saved);
    EXPECT_EQ(failed.message, kIssueNotSavedMessage);
}

TEST(AppStatements, NamesAreEscapedAndPercentAndUnderscoreStayLiteral) {
    const WideView name = u"a_c 50% O'Hara \\";
    // These statements compare with '=', so "%" and "_" are not escaped.
    EXPECT_EQ(Utf8(BuildAddAppStatement(name)),
              "INSERT INTO `apps` (`ID`, `description`) VALUES (NULL, 'a_c 50% O\\'Hara \\\\');");
    EXPECT_EQ(Utf8(BuildDeleteAppStatement(name)),
              "DELETE FROM `apps` WHERE description = 'a_c 50% O\\'Hara \\\\';");
    EXPECT_EQ(Utf8(BuildDeleteAppIssuesStatement(name)),
              "DELETE FROM `entrys` WHERE appname = 'a_c 50% O\\'Hara \\\\';");
    EXPECT_EQ(Utf8(BuildRenameAppStatement(u"Web", u"Web'2")),
              "UPDATE `apps` SET description = 'Web\\'2' WHERE description = 'Web';");
    EXPECT_EQ(Utf8(BuildRenameAppIssuesStatement(u"Web", u"Web'2")),
              "UPDATE `entrys` SET appname = 'Web\\'2' WHERE appname = 'Web';");
    // The issue id is written as a bare number.
    EXPECT_EQ(Utf8(BuildDeleteIssueStatement(12)), "delete from entrys where ID = 12 ;");
}

// Nothing answers on loopback port 1, so every failure path runs without a server. RenameApp
// reports both of its steps, and DeleteIssues reports one flag per id.
TEST(AppOperations, UnreachableServerIsReportedByEach) {
    const ConnectionSettings settings{u"127.0.0.1", u"1", u"pw"};
    EXPECT_FALSE(AddApp(u"x", settings));
    EXPECT_FALSE(DeleteApp(u"x", settings));
    const RenameOutcome rename = RenameApp(u"x", u"y", settings);
    EXPECT_FALSE(rename.appRenamed);
    EXPECT_FALSE(rename.issuesRenamed);
    EXPECT_EQ(rename.message, kOperationFailedMessage);
    const int32_t ids[] = {4, 9};
    const DeletionOutcome deletion = DeleteIssues(ids, settings);
    EXPECT_EQ(deletion.deleted, (std::vector<bool>{false, false}));
    EXPECT_EQ(deletion.message, kIssuesNotDeletedMessage);
}

// Backticks, CR/LF, a trailing CR and a non-ASCII address show how export rewrites fields while
// the listing shows them unchanged.
IssueRecord ExportedIssue() {
    IssueRecord issue;
    issue.id = 12;
    issue.appId = 3;
    issue.appName = u"Web`shop";
    issue.type = 1;
    issue.state = 2;
    issue.title = u"a`b";
    issue.description = u"two\r\nlines\nthree";
    issue.info = u"";
    issue.email = u"z\u00F6e@x.org";
    issue.tags = u"t\r";
    issue.year = 2015;
    issue.month = 3;
    issue.day = 7;
    issue.hour = 9;
    issue.minute = 5;
    issue.second = 0;
    return issue;
}

TEST(ExportText, BomHeaderAndOneLinePerIssue) {
    RecordStore store;
    // Even an empty store yields the BOM and the header line, ended by CRLF.
    EXPECT_EQ(ExportText(store), WideText(u"\xFEFF") + WideText(kExportHeader) + u"\r\n");
    store.issues = {ExportedIssue(), IssueRecord{}};
    // Backticks become apostrophes, each CR or LF becomes one space (so CRLF gives two), and the
    // date is month-day-year without padding. A default IssueRecord yields zeros and empty fields.
    EXPECT_EQ(ExportText(store),
              u"\xFEFF"
              u"ID`appname`type`state`title`description`info`mail`tags`date`time\r\n"
              u"12`Web'shop`1`2`a'b`two  lines three``z\u00F6e@x.org`t `3-7-2015`9:5:0\r\n"
              u"0``0`0``````0-0-0`0:0:0\r\n");
}

// Each test gets a folder named from the steady-clock tick, and TearDown removes the folder with
// all its contents.
class ExportFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = std::filesystem::temp_directory_path() / ("kalmo-export-" + std::to_string(tick));
        std::filesystem::create_directories(folder_);
        path_ = folder_ / "issues.csv";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Bytes are read unconverted, so the BOM and byte order can be checked.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    WideText Path() const { return path_.u16string(); }

    std::filesystem::path folder_;
    std::filesystem::path path_;
};

TEST_F(ExportFile, ReplacesALongerFileWholeWithLittleEndianText) {
    // The old file is longer than the export, so any old tail left behind would show in the size
    // check.
    std::ofstream(path_, std::ios::binary) << std::string(5000, 'x');
    RecordStore store;
    store.issues = {ExportedIssue()};
    ASSERT_TRUE(ExportIssues(Path(), store));
    const std::string bytes = Read(path_);
    const WideText text = ExportText(store);
    // Each UTF-16 unit takes two bytes. FF FE is the little-endian BOM, followed by 'I' and a zero
    // byte.
    ASSERT_EQ(bytes.size(), text.size() * 2);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE"
                                              "I\0",
                                              4));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
    // Only the target may remain, so no partial file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "a partial file stayed";
}

TEST_F(ExportFile, AFailedExportLeavesTheOldFileAndReportsIt) {
    std::ofstream(path_, std::ios::binary) << "old";
    // The partial file cannot be made: a folder holds its name.
    std::filesystem::create_directory(path_.string() + ".kalmo-partial");
    // The partial name is taken by a folder, so export fails and the old content stays.
    EXPECT_FALSE(ExportIssues(Path(), RecordStore{}));
    EXPECT_EQ(Read(path_), "old");
    // A missing parent folder fails as well.
    EXPECT_FALSE(ExportIssues((folder_ / "missing" / "x.csv").u16string(), RecordStore{}));
}

TEST(IssueListing, CellsCarryTheirTextsAndImages) {
    IssueRecord issue = ExportedIssue();
    struct Case {
        IssueColumn column;
        WideView text;
        int32_t image;
    };
    const Case cases[] = {
        {IssueColumn::Id, u"12", kRowIdImage},
        {IssueColumn::Application, u"Web`shop", 1},
        {IssueColumn::Title, u"a`b", kNoImage},
        {IssueColumn::State, u"", 6},
        {IssueColumn::Email, u"z\u00F6e@x.org", kNoImage},
        {IssueColumn::Date, u"3-7-2015", kNoImage},
    };
    for (const Case& c : cases) {
        // Cell texts keep backticks as stored. The Application image follows the type (1 gives 1),
        // and the State cell has no text but an image (state 2 gives 6).
        const ListCell cell = IssueCell(issue, c.column);
        EXPECT_EQ(cell.text, c.text) << static_cast<int>(c.column);
        EXPECT_EQ(cell.image, c.image) << static_cast<int>(c.column);
    }
    // Values outside the ranges show as a bug and as acknowledged.
    issue.type = 9;
    issue.state = 7;
    EXPECT_EQ(IssueCell(issue, IssueColumn::Application).image, 0);
    EXPECT_EQ(IssueCell(issue, IssueColumn::State).image, 5);
    // The count is printed without padding or separators.
    EXPECT_EQ(RecordsTitle(0), u"Kalmo#@! Records Number : 0");
    EXPECT_EQ(RecordsTitle(100000), u"Kalmo#@! Records Number : 100000");
}

}  // namespace
}  // namespace kalmo
