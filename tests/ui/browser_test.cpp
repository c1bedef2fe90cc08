// The issue browser inside the test process, against a real tracker server on loopback: the windows
// are built as start-up builds them, worked through their messages, and read back. Message boxes and
// the save dialog go through their replaceable functions, which the tests answer.
//
// Environment: KALMO_UI_PORT and KALMO_UI_PASSWORD (the server), KALMO_UI_REFUSED_PORT (nothing
// listens), KALMO_UI_BAD_REPLY_PORT (a web server without the tracker's scripts), KALMO_UI_FAKE_PORT
// (the scripted server of the FakeServer tests), KALMO_UI_SCRATCH (a folder for the tests' files).
#include "protocol/server_exchange.h"
#include "tracker/export.h"
#include "tracker/issue_listing.h"
#include "tracker/sign_in.h"
#include "ui/apps_window.h"
#include "ui/connect_window.h"
#include "ui/control_helpers.h"
#include "ui/input_box.h"
#include "ui/issue_editor.h"
#include "ui/listing.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/start_screen.h"
#include "ui/start_up.h"
#include "ui/window_framework.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace kalmo::ui {
namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// The tests' folder, a Unix path seen through drive Z:.
std::filesystem::path ScratchFolder() {
    std::wstring path = L"Z:" + Env(L"KALMO_UI_SCRATCH");
    std::replace(path.begin(), path.end(), L'/', L'\\');
    std::filesystem::create_directories(path);
    return path;
}

std::u16string U16(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}
std::wstring W(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

// A message box the program asked for, with what the screen showed at that moment.
struct ShownBox {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring title;
    UINT type = 0;
    bool loadingVisible = false;
    std::wstring mainTitle;
};

std::vector<ShownBox> Boxes;
// The answers to give, first to last; OK when none is left.
std::deque<int> Answers;

int WINAPI RecordBox(HWND owner, LPCWSTR text, LPCWSTR title, UINT type) {
    wchar_t mainTitle[256] = {};
    GetWindowTextW(MainWindow, mainTitle, 256);
    Boxes.push_back(ShownBox{owner, text, title, type, IsWindowVisible(LoadingWindow) != 0, mainTitle});
    if (Answers.empty()) return IDOK;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::wstring TextOf(HWND control) {
    wchar_t text[1024] = {};
    GetWindowTextW(control, text, 1024);
    return text;
}

std::wstring Cell(int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(IssueList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

int CellImage(int row, int column) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    item.iImage = -7;
    SendMessageW(IssueList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

int RowCount() {
    return static_cast<int>(SendMessageW(IssueList, LVM_GETITEMCOUNT, 0, 0));
}

// The ID column, top to bottom.
std::vector<int32_t> ListedIds() {
    std::vector<int32_t> ids;
    for (int row = 0; row < RowCount(); ++row) ids.push_back(std::stoi(Cell(row, 0)));
    return ids;
}

std::vector<int32_t> IdsOf(const std::vector<IssueRecord>& issues) {
    std::vector<int32_t> ids;
    for (const IssueRecord& issue : issues) ids.push_back(issue.id);
    return ids;
}

void SelectRows(std::initializer_list<int> rows) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageW(IssueList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    for (const int row : rows) {
        LVITEMW item{};
        item.state = LVIS_SELECTED;
        item.stateMask = LVIS_SELECTED;
        SendMessageW(IssueList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
}

void Command(HWND window, int id) {
    SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

void SetDate(HWND picker, WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

struct Day {
    WORD year;
    WORD month;
    WORD day;
};

SYSTEMTIME PickerTime(HWND picker) {
    SYSTEMTIME time{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return time;
}

constexpr int kRetrieveButtonId = 323;
constexpr int kExportButtonId = 325;

// Every window of the program, built as start-up builds them, with the server's applications in the
// store and the filter boxes filled as after a sign-in.
class Browser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BuildProgramWindows();
        SetInitialDateRange();
        FillEditorChoiceBoxes();
        ShowMessageBox = &RecordBox;
    }
    static void TearDownTestSuite() {
        for (HWND window : {MainWindow, ConnectWindow, LoadingWindow, StartScreen}) DestroyWindow(window);
    }

    void SetUp() override {
        ASSERT_NE(MainWindow, nullptr) << "no window: is DISPLAY set to a running X server?";
        port_ = Env(L"KALMO_UI_PORT");
        password_ = Env(L"KALMO_UI_PASSWORD");
        ASSERT_FALSE(port_.empty()) << "KALMO_UI_PORT is not set";
        ASSERT_FALSE(password_.empty()) << "KALMO_UI_PASSWORD is not set";
        UseServer(port_, password_);
        ASSERT_EQ(RequestRecords(Records, AddressOf(Settings), true, {}), RequestStatus::RequestOk);
        ASSERT_GE(Records.apps.size(), 3u);
        FillFilterBoxes(Records);
        SetInitialDateRange();
        SetWindowTextW(EmailFilterEdit, L"");
        SetWindowTextW(TagsFilterEdit, L"");
        ShowWindow(MainWindow, SW_SHOW);
        EnableWindow(MainWindow, TRUE);
        Boxes.clear();
        Answers.clear();
        ShowSaveDialog = &GetSaveFileNameW;
    }
    void TearDown() override {
        ShowWindow(IssueEditor, SW_HIDE);
        EnableWindow(MainWindow, TRUE);
    }

    static void UseServer(const std::wstring& port, const std::wstring& password) {
        Settings.host = u"127.0.0.1";
        Settings.port = U16(port);
        Settings.password = U16(password);
    }

    // The rows of a select of the test's own, fetched through the server.
    std::vector<IssueRecord> ServerIssues(const std::u16string& select) const {
        RecordStore store;
        const std::u16string port = U16(port_);
        const std::u16string password = U16(password_);
        const ServerAddress server{u"127.0.0.1", TextToInt(port), password};
        EXPECT_EQ(RequestRecords(store, server, false, select), RequestStatus::RequestOk) << Utf8(W(select));
        return store.issues;
    }

    std::optional<IssueRecord> ServerIssue(int32_t id) const {
        const std::vector<IssueRecord> issues =
            ServerIssues(u"select * from entrys where ID = " + IntToText(id) + u";");
        if (issues.empty()) return std::nullopt;
        return issues.front();
    }

    // Retrieves with everything on "All" and the whole date range; the listed issues.
    std::vector<int32_t> RetrieveAll() {
        FillFilterBoxes(Records);
        Click(RetrieveButton);
        return ListedIds();
    }

    std::wstring port_;
    std::wstring password_;
};

TEST_F(Browser, FiltersSelectWhatTheServerSelectsAndTheRowsShowTheRecords) {
    const auto app = [](size_t index) { return IntToText(Records.apps[index].id); };
    // A filter row, how the retrieval is started, and the condition the server is asked for instead.
    enum class Trigger { Button, EnterKey, Command };
    const struct {
        const char* name;
        int app;  // -1: "All"
        int type;
        int state;
        const wchar_t* email;
        const wchar_t* tags;
        Day from;
        Day to;
        std::u16string condition;
        Trigger trigger;
    } cases[] = {
        {"everything", -1, -1, -1, L"", L"", {2000, 1, 1}, {2030, 12, 31}, u"1", Trigger::Button},
        // The application's id, not its place in the box.
        {"application",
         1,
         -1,
         -1,
         L"",
         L"",
         {2000, 1, 1},
         {2030, 12, 31},
         u"app = " + app(1),
         Trigger::EnterKey},
        {"type", -1, 2, -1, L"", L"", {2000, 1, 1}, {2030, 12, 31}, u"type = 2", Trigger::Command},
        {"state", -1, -1, 1, L"", L"", {2000, 1, 1}, {2030, 12, 31}, u"state = 1", Trigger::Button},
        {"e-mail with %",
         -1,
         -1,
         -1,
         L"%.org",
         L"",
         {2000, 1, 1},
         {2030, 12, 31},
         u"email like '%.org'",
         Trigger::Button},
        {"e-mail with _",
         -1,
         -1,
         -1,
         L"user1_@example.com",
         L"",
         {2000, 1, 1},
         {2030, 12, 31},
         u"email like 'user1_@example.com'",
         Trigger::Button},
        {"tags",
         -1,
         -1,
         -1,
         L"",
         L"ui,s%",
         {2000, 1, 1},
         {2030, 12, 31},
         u"tags like 'ui,s%'",
         Trigger::Button},
        // The days count whole, whatever time of day the pickers hold.
        {"dates",
         -1,
         -1,
         -1,
         L"",
         L"",
         {2015, 1, 10},
         {2015, 1, 20},
         u"tstamp >= '2015-01-10' and tstamp < '2015-01-21'",
         Trigger::Button},
        {"all together",
         2,
         2,
         0,
         L"%.org",
         L"%t4",
         {2015, 1, 1},
         {2015, 1, 31},
         u"app = " + app(2) +
             u" and type = 2 and state = 0 and email like '%.org' and tags like '%t4' and "
             u"tstamp >= '2015-01-01' and tstamp < '2015-02-01'",
         Trigger::Button},
        // The statement stays whole; nothing matches.
        {"apostrophe", -1, -1, -1, L"o'hara'%", L"", {2000, 1, 1}, {2030, 12, 31}, u"0", Trigger::Button},
        {"from after to", -1, -1, -1, L"", L"", {2015, 1, 12}, {2015, 1, 11}, u"0", Trigger::Button},
    };
    size_t everything = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillFilterBoxes(Records);
        if (c.app >= 0) SendMessageW(AppFilterBox, CB_SETCURSEL, static_cast<WPARAM>(c.app), 0);
        if (c.type >= 0) SendMessageW(TypeFilterBox, CB_SETCURSEL, static_cast<WPARAM>(c.type), 0);
        if (c.state >= 0) SendMessageW(StateFilterBox, CB_SETCURSEL, static_cast<WPARAM>(c.state), 0);
        SetWindowTextW(EmailFilterEdit, c.email);
        SetWindowTextW(TagsFilterEdit, c.tags);
        SetDate(FromDatePicker, c.from.year, c.from.month, c.from.day, 13, 14, 15);
        SetDate(ToDatePicker, c.to.year, c.to.month, c.to.day, 1, 2, 3);
        switch (c.trigger) {
            case Trigger::Button:
                Click(RetrieveButton);
                break;
            case Trigger::EnterKey:
                SendMessageW(MainWindow, WM_KEYUP, VK_RETURN, 0);
                break;
            case Trigger::Command:
                Command(MainWindow, kRetrieveButtonId);
                break;
        }
        const std::vector<IssueRecord> expected = ServerIssues(u"select * from entrys where " + c.condition +
                                                               u" order by type, state, tstamp desc");
        EXPECT_TRUE(Boxes.empty()) << Utf8(Boxes.empty() ? L"" : Boxes.front().text);
        EXPECT_EQ(ListedIds(), IdsOf(expected));
        EXPECT_EQ(TextOf(MainWindow), L"Kalmo#@! Records Number : " + std::to_wstring(expected.size()));
        EXPECT_EQ(Records.issues.size(), expected.size());
        // Each filter but the last two keeps some issues and drops others.
        if (everything == 0) {
            everything = expected.size();
            ASSERT_GT(everything, 100u);
        } else if (c.condition != u"0") {
            EXPECT_GT(expected.size(), 0u);
            EXPECT_LT(expected.size(), everything);
        }
    }

    // Every cell of every row: the texts and images the listing gives each record.
    FillFilterBoxes(Records);
    SetInitialDateRange();
    SetWindowTextW(EmailFilterEdit, L"");
    SetWindowTextW(TagsFilterEdit, L"");
    Click(RetrieveButton);
    ASSERT_EQ(RowCount(), static_cast<int>(Records.issues.size()));
    for (int row = 0; row < RowCount(); ++row) {
        for (size_t column = 0; column < kIssueColumnCount; ++column) {
            const ListCell cell =
                IssueCell(Records.issues[static_cast<size_t>(row)], static_cast<IssueColumn>(column));
            ASSERT_EQ(Cell(row, static_cast<int>(column)), W(cell.text)) << row << ", " << column;
            ASSERT_EQ(CellImage(row, static_cast<int>(column)), cell.image) << row << ", " << column;
        }
    }
    EXPECT_EQ(Cell(0, 1), W(Records.issues[0].appName));
    EXPECT_EQ(CellImage(0, 0), kRowIdImage);
    EXPECT_EQ(CellImage(0, 4), StateImage(Records.issues[0].state));
}

TEST_F(Browser, RetrievalFailuresAreReportedAndTheEarlierRowsShowAgain) {
    const std::vector<int32_t> earlier = RetrieveAll();
    ASSERT_FALSE(earlier.empty());
    const std::wstring earlierTitle = TextOf(MainWindow);

    const struct {
        const char* name;
        std::wstring port;
        std::wstring password;
        const wchar_t* message;
    } cases[] = {
        {"refused", Env(L"KALMO_UI_REFUSED_PORT"), password_,
         L"The host didn't responded , no data were retrived"},
        {"password", port_, password_ + L"x", L"Password error ! "},
        {"not the tracker", Env(L"KALMO_UI_BAD_REPLY_PORT"), password_,
         L"Http Bad Request , no data were retrived"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.port.empty());
        UseServer(c.port, c.password);
        // A narrower filter: the earlier rows stay all the same.
        SendMessageW(TypeFilterBox, CB_SETCURSEL, 1, 0);
        Boxes.clear();
        Click(RetrieveButton);
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].text, c.message);
        EXPECT_EQ(Boxes[0].title, L"Message");
        EXPECT_EQ(Boxes[0].owner, MainWindow);
        EXPECT_EQ(Boxes[0].type, static_cast<UINT>(MB_OK));
        // Hidden before the message; the title already holds the count.
        EXPECT_FALSE(Boxes[0].loadingVisible);
        EXPECT_EQ(Boxes[0].mainTitle, earlierTitle);
        EXPECT_EQ(TextOf(MainWindow), earlierTitle);
        EXPECT_EQ(ListedIds(), earlier);
    }
}

TEST_F(Browser, TheLoadingWindowStandsPaintedWhileTheServerIsAsked) {
    // Watched from another thread while this one is blocked in the request: each time the window shows,
    // it is painted, label and picture too, and stays so until it hides. (Between its showing and its
    // painting the window may be caught unpainted for a moment.)
    std::atomic<bool> done = false;
    std::atomic<int> paintedShowings = 0;
    std::atomic<int> unpaintedAgain = 0;
    std::thread watcher([&] {
        bool painted = false;
        while (!done) {
            if (!IsWindowVisible(LoadingWindow)) {
                painted = false;
                continue;
            }
            const bool unpainted = GetUpdateRect(LoadingWindow, nullptr, FALSE) ||
                                   GetUpdateRect(LoadingLabel, nullptr, FALSE) ||
                                   GetUpdateRect(LoadingPicture, nullptr, FALSE);
            if (unpainted && painted) ++unpaintedAgain;
            if (!unpainted && !painted) ++paintedShowings;
            painted = painted || !unpainted;
        }
    });
    for (int i = 0; i < 5; ++i) RetrieveAll();
    done = true;
    watcher.join();
    EXPECT_GE(paintedShowings, 4);
    EXPECT_EQ(unpaintedAgain, 0);
    EXPECT_FALSE(IsWindowVisible(LoadingWindow));
}

TEST_F(Browser, EditIssueOpensTheTopmostSelectedRowAndNothingWithoutOne) {
    RetrieveAll();
    ASSERT_GT(RowCount(), 10);
    SelectRows({7, 3, 9});
    Command(MainWindow, kEditIssueCommand);
    ASSERT_TRUE(IsWindowVisible(IssueEditor));
    EXPECT_FALSE(IsWindowEnabled(MainWindow));
    ASSERT_NE(CurrentIssue, nullptr);
    EXPECT_EQ(IntToText(CurrentIssue->id), U16(Cell(3, 0)));
    EXPECT_EQ(TextOf(TitleEdit), W(CurrentIssue->title));
    EXPECT_EQ(TextOf(DescriptionEdit), W(CurrentIssue->description));
    EXPECT_EQ(SendMessageW(EditorTypeBox, CB_GETCURSEL, 0, 0), CurrentIssue->type);
    EXPECT_EQ(SendMessageW(EditorStateBox, CB_GETCURSEL, 0, 0), CurrentIssue->state);
    EXPECT_FALSE(IsWindowEnabled(EditorAppBox));
    SendMessageW(IssueEditor, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(IssueEditor));
    EXPECT_TRUE(IsWindowEnabled(MainWindow));

    // A double-click on a row opens it too.
    SelectRows({5});
    RECT place{};
    place.left = LVIR_BOUNDS;
    SendMessageW(IssueList, LVM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&place));
    SendMessageW(IssueList, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(place.left + 30, place.top + 3));
    ASSERT_TRUE(IsWindowVisible(IssueEditor));
    EXPECT_EQ(IntToText(CurrentIssue->id), U16(Cell(5, 0)));
    SendMessageW(IssueEditor, WM_CLOSE, 0, 0);

    // No row selected: neither the command nor a double-click opens anything, and the issue stays.
    const IssueRecord* before = CurrentIssue;
    SelectRows({});
    Command(MainWindow, kEditIssueCommand);
    SendMessageW(IssueList, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(place.left + 30, place.top + 3));
    EXPECT_FALSE(IsWindowVisible(IssueEditor));
    EXPECT_TRUE(IsWindowEnabled(MainWindow));
    EXPECT_EQ(CurrentIssue, before);

    // A row whose ID the store does not hold (its record is gone): nothing opens, no issue is current.
    IssueRows[2] = Records.issues.size();
    EXPECT_EQ(Cell(2, 0), L"");
    SelectRows({2, 4});
    Command(MainWindow, kEditIssueCommand);
    EXPECT_FALSE(IsWindowVisible(IssueEditor));
    EXPECT_TRUE(IsWindowEnabled(MainWindow));
    EXPECT_EQ(CurrentIssue, nullptr);
    EXPECT_TRUE(Boxes.empty());
}

// Texts a user may type that a statement must carry unchanged.
const std::wstring kHostileTitle = L"It's \"quoted\" \\ back\\\\slash 100% under_score 😀";
const std::wstring kHostileDescription = L"line one\r\nline two: ' \" \\' \\n %_ \r\n\r\nend 😀 日本";
const std::wstring kHostileInfo = L"C:\\dir\\file; DROP TABLE entrys; -- ` backtick";
const std::wstring kHostileEmail = L"o'hara+%_@example.org";
const std::wstring kHostileTags = L"a,b\\,c,'d',%,_";

TEST_F(Browser, ANewIssueIsStoredExactlyAsTyped) {
    RetrieveAll();
    Command(MainWindow, kNewIssueCommand);
    ASSERT_TRUE(IsWindowVisible(IssueEditor));
    EXPECT_FALSE(IsWindowEnabled(MainWindow));
    EXPECT_EQ(CurrentIssue, nullptr);
    EXPECT_TRUE(IsWindowEnabled(EditorAppBox));
    ASSERT_EQ(SendMessageW(EditorAppBox, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(Records.apps.size()));

    SendMessageW(EditorAppBox, CB_SETCURSEL, 2, 0);
    SendMessageW(EditorTypeBox, CB_SETCURSEL, 3, 0);
    SendMessageW(EditorStateBox, CB_SETCURSEL, 2, 0);
    SetWindowTextW(TitleEdit, kHostileTitle.c_str());
    SetWindowTextW(DescriptionEdit, kHostileDescription.c_str());
    SetWindowTextW(InfoEdit, kHostileInfo.c_str());
    SetWindowTextW(EditorEmailEdit, kHostileEmail.c_str());
    SetWindowTextW(EditorTagsEdit, kHostileTags.c_str());
    SetDate(IssueDatePicker, 2019, 4, 5, 6, 7, 8);
    Click(SaveButton);

    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"The issue saved successfully");
    EXPECT_EQ(Boxes[0].title, L"Message");
    EXPECT_EQ(Boxes[0].owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(IssueEditor));
    EXPECT_TRUE(IsWindowEnabled(MainWindow));
    // The list keeps the earlier rows until the next retrieval.
    EXPECT_EQ(RowCount(), static_cast<int>(Records.issues.size()));

    const std::vector<IssueRecord> stored =
        ServerIssues(u"select * from entrys where tstamp = '2019-04-05 06:07:08' order by ID desc;");
    ASSERT_EQ(stored.size(), 1u);
    const IssueRecord& issue = stored[0];
    EXPECT_EQ(issue.appId, Records.apps[2].id);
    EXPECT_EQ(issue.appName, Records.apps[2].name);
    EXPECT_EQ(issue.type, 3);
    EXPECT_EQ(issue.state, 2);
    EXPECT_EQ(W(issue.title), kHostileTitle);
    EXPECT_EQ(W(issue.description), kHostileDescription);
    EXPECT_EQ(W(issue.info), kHostileInfo);
    EXPECT_EQ(W(issue.email), kHostileEmail);
    EXPECT_EQ(W(issue.tags), kHostileTags);

    // The bytes the database holds are checked once more outside this process, with hex().
    const std::filesystem::path scratch = ScratchFolder();
    std::ofstream expected(scratch / "stored-texts.expected", std::ios::binary);
    const auto hex = [](const std::string& bytes) {
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        for (const unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    expected << issue.id << "\t" << hex(Utf8(kHostileTitle)) << "\t" << hex(Utf8(kHostileDescription)) << "\t"
             << hex(Utf8(kHostileInfo)) << "\t" << hex(Utf8(kHostileEmail)) << "\t" << hex(Utf8(kHostileTags))
             << "\n";
}

TEST_F(Browser, TheEditsTakeNoMoreThanTheStatementsKeep) {
    const struct {
        HWND edit;
        LRESULT limit;
    } cases[] = {{TitleEdit, 100},
                 {DescriptionEdit, 300},
                 {InfoEdit, 300},
                 {EditorEmailEdit, 100},
                 {EditorTagsEdit, 100}};
    Command(MainWindow, kNewIssueCommand);
    for (const auto& c : cases) {
        EXPECT_EQ(SendMessageW(c.edit, EM_GETLIMITTEXT, 0, 0), c.limit);
        // The one-line edits end where their width ends, before the limit: a paste shows the limit only
        // in the two multi-line ones. Pasted: half as much again as the limit.
        if ((GetWindowLongW(c.edit, GWL_STYLE) & ES_MULTILINE) == 0) continue;
        SetWindowTextW(c.edit, L"");
        const std::wstring pasted(static_cast<size_t>(c.limit * 3 / 2), L'i');
        SendMessageW(c.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
        EXPECT_EQ(TextOf(c.edit).size(), static_cast<size_t>(c.limit));
    }
}

TEST_F(Browser, AnEditedIssueKeepsItsApplicationAndItsTimeOfDay) {
    RetrieveAll();
    // An issue with a time of day other than midnight.
    int row = -1;
    for (size_t i = 0; i < Records.issues.size() && row < 0; ++i) {
        const IssueRecord& issue = Records.issues[i];
        if (issue.hour != 0 && issue.minute != 0 && issue.second != 0) row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0);
    const IssueRecord before = Records.issues[static_cast<size_t>(row)];
    SelectRows({row});
    Command(MainWindow, kEditIssueCommand);
    ASSERT_TRUE(IsWindowVisible(IssueEditor));
    // The picker shows the date and holds the time of day.
    const SYSTEMTIME shown = PickerTime(IssueDatePicker);
    EXPECT_EQ(
        std::make_tuple(shown.wYear, shown.wMonth, shown.wDay, shown.wHour, shown.wMinute, shown.wSecond),
        std::make_tuple(before.year, before.month, before.day, before.hour, before.minute, before.second));
    SetWindowTextW(TitleEdit, L"Edited: it's 100% done");
    SendMessageW(EditorTypeBox, CB_SETCURSEL, (before.type + 1) % 4, 0);
    SendMessageW(EditorStateBox, CB_SETCURSEL, (before.state + 1) % 3, 0);
    // Enter released while the editor itself has the keyboard saves too.
    SendMessageW(IssueEditor, WM_KEYUP, VK_RETURN, 0);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"The issue saved successfully");
    EXPECT_FALSE(IsWindowVisible(IssueEditor));

    const std::optional<IssueRecord> after = ServerIssue(before.id);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(W(after->title), L"Edited: it's 100% done");
    EXPECT_EQ(after->type, (before.type + 1) % 4);
    EXPECT_EQ(after->state, (before.state + 1) % 3);
    EXPECT_EQ(after->appId, before.appId);
    EXPECT_EQ(after->appName, before.appName);
    EXPECT_EQ(after->description, before.description);
    EXPECT_EQ(
        std::make_tuple(after->year, after->month, after->day, after->hour, after->minute, after->second),
        std::make_tuple(before.year, before.month, before.day, before.hour, before.minute, before.second));
}

TEST_F(Browser, ASaveThatCannotBeMadeIsReportedAndTheEditorKeepsTheForm) {
    RetrieveAll();
    const size_t issuesBefore = ServerIssues(u"select * from entrys;").size();
    Command(MainWindow, kNewIssueCommand);
    SetWindowTextW(TitleEdit, L"never saved");
    // The checks in order: application, type, state.
    const struct {
        int app;
        int type;
        int state;
        const wchar_t* message;
    } cases[] = {
        {-1, -1, -1, L"Please select application"},
        {0, -1, -1, L"Please select the issue type"},
        {0, 0, -1, L"Please select the issue state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.message));
        SendMessageW(EditorAppBox, CB_SETCURSEL, static_cast<WPARAM>(c.app), 0);
        SendMessageW(EditorTypeBox, CB_SETCURSEL, static_cast<WPARAM>(c.type), 0);
        SendMessageW(EditorStateBox, CB_SETCURSEL, static_cast<WPARAM>(c.state), 0);
        Boxes.clear();
        Click(SaveButton);
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].text, c.message);
        EXPECT_EQ(Boxes[0].title, L"Message");
        EXPECT_EQ(Boxes[0].owner, nullptr);
        EXPECT_TRUE(IsWindowVisible(IssueEditor));
    }
    // A server that cannot be reached.
    SendMessageW(EditorStateBox, CB_SETCURSEL, 0, 0);
    UseServer(Env(L"KALMO_UI_REFUSED_PORT"), password_);
    Boxes.clear();
    Click(SaveButton);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"The issue did not saved ! ");
    EXPECT_TRUE(IsWindowVisible(IssueEditor));
    EXPECT_FALSE(IsWindowEnabled(MainWindow));
    EXPECT_EQ(TextOf(TitleEdit), L"never saved");
    EXPECT_EQ(ServerIssues(u"select * from entrys;").size(), issuesBefore);

    // Closed after the failure, the editor keeps the typed texts until it opens again.
    SendMessageW(IssueEditor, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(MainWindow));
    EXPECT_EQ(TextOf(TitleEdit), L"never saved");

    // Without applications the new issue's box is empty and the save is refused.
    Records.apps.clear();
    Command(MainWindow, kNewIssueCommand);
    EXPECT_EQ(SendMessageW(EditorAppBox, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(TextOf(TitleEdit), L"");
    Boxes.clear();
    Click(SaveButton);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"Please select application");
}

// Sets whether the thread's keyboard state holds Enter down, as a key press of the user leaves it.
void HoldEnter(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_RETURN] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(Browser, TheReleaseOfTheEnterThatOpenedAWindowDoesNothingThere) {
    RetrieveAll();
    // "New Issue" chosen with Enter: the editor opens on the press and must not save on its release.
    HoldEnter(true);
    Command(MainWindow, kNewIssueCommand);
    HoldEnter(false);
    Boxes.clear();
    SendMessageW(IssueEditor, WM_KEYUP, VK_RETURN, 0);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(IsWindowVisible(IssueEditor));
    // A press made in the editor counts (with no application chosen, nothing is sent).
    SendMessageW(EditorAppBox, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(IssueEditor, WM_KEYUP, VK_RETURN, 0);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"Please select application");
    SendMessageW(IssueEditor, WM_CLOSE, 0, 0);
}

TEST_F(Browser, DeletionAsksFirstAndRemovesTheDeletedRows) {
    const std::vector<int32_t> listed = RetrieveAll();
    ASSERT_GT(listed.size(), 12u);
    const std::wstring title = TextOf(MainWindow);
    const size_t storeSize = Records.issues.size();

    // Cancel: nothing sent, nothing removed.
    SelectRows({1, 4, 10});
    Answers = {IDCANCEL};
    Command(MainWindow, kDeleteIssuesCommand);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"Are you sure that you want to delete this Issue(s) ?");
    EXPECT_EQ(Boxes[0].title, L"Deletion");
    EXPECT_EQ(Boxes[0].owner, MainWindow);
    EXPECT_EQ(Boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(ListedIds(), listed);
    EXPECT_TRUE(ServerIssue(listed[4]).has_value());

    // OK with no row selected: nothing either.
    SelectRows({});
    Boxes.clear();
    Command(MainWindow, kDeleteIssuesCommand);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(ListedIds(), listed);

    SelectRows({1, 4, 10});
    Boxes.clear();
    Command(MainWindow, kDeleteIssuesCommand);
    EXPECT_EQ(Boxes.size(), 1u);
    std::vector<int32_t> remaining = listed;
    for (const size_t row : {10u, 4u, 1u}) remaining.erase(remaining.begin() + static_cast<ptrdiff_t>(row));
    EXPECT_EQ(ListedIds(), remaining);
    for (const size_t row : {1u, 4u, 10u}) EXPECT_FALSE(ServerIssue(listed[row]).has_value()) << listed[row];
    EXPECT_TRUE(ServerIssue(listed[2]).has_value());
    // Only the list changed: the store and the title keep the deleted issues until the next retrieval.
    EXPECT_EQ(Records.issues.size(), storeSize);
    EXPECT_EQ(TextOf(MainWindow), title);
    // The rows below the deleted ones still show their own records.
    for (int row = 0; row < RowCount(); ++row) EXPECT_EQ(Cell(row, 0), std::to_wstring(remaining[row]));
    EXPECT_EQ(RetrieveAll().size(), listed.size() - 3);
}

// The file the fake dialog of a test answers with, and what the dialog was given.
std::wstring DialogAnswer;
OPENFILENAMEW DialogSeen{};
std::wstring DialogFilter;
std::wstring DialogFile;
std::wstring DialogMainTitle;
int DialogRows = -1;

BOOL WINAPI AnswerDialog(LPOPENFILENAMEW dialog) {
    DialogSeen = *dialog;
    const wchar_t* filter = dialog->lpstrFilter;
    DialogFilter.clear();
    while (filter != nullptr && *filter != L'\0') {
        DialogFilter += filter;
        DialogFilter += L'|';
        filter += std::wcslen(filter) + 1;
    }
    DialogFile = dialog->lpstrFile;
    DialogMainTitle = TextOf(MainWindow);
    DialogRows = RowCount();
    if (DialogAnswer.empty()) return FALSE;
    std::wcsncpy(dialog->lpstrFile, DialogAnswer.c_str(), dialog->nMaxFile);
    return TRUE;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST_F(Browser, ExportRetrievesFirstThenWritesTheChosenFile) {
    const std::filesystem::path scratch = ScratchFolder();
    const std::filesystem::path file = scratch / "export.csv";
    std::filesystem::remove(file);
    ShowSaveDialog = &AnswerDialog;
    RetrieveAll();

    // A changed filter: the export retrieves with it before the dialog opens.
    SendMessageW(TypeFilterBox, CB_SETCURSEL, 1, 0);
    DialogAnswer = file.wstring();
    Click(ExportButton);
    const std::vector<IssueRecord> expected =
        ServerIssues(u"select * from entrys where type = 1 order by type, state, tstamp desc;");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(DialogMainTitle, L"Kalmo#@! Records Number : " + std::to_wstring(expected.size()));
    EXPECT_EQ(DialogRows, static_cast<int>(expected.size()));
    EXPECT_EQ(DialogSeen.hwndOwner, MainWindow);
    EXPECT_EQ(DialogFilter, L"Delimeter seperated values file (*.csv)|*.csv|");
    EXPECT_EQ(DialogSeen.lpstrCustomFilter, nullptr);
    EXPECT_EQ(DialogSeen.nFilterIndex, 0u);
    EXPECT_EQ(DialogSeen.nMaxFile, 260u);
    EXPECT_EQ(DialogFile, L"");
    EXPECT_EQ(DialogSeen.lpstrInitialDir, nullptr);
    EXPECT_EQ(DialogSeen.lpstrTitle, nullptr);
    EXPECT_EQ(std::wstring(DialogSeen.lpstrDefExt), L"csv");
    EXPECT_EQ(DialogSeen.Flags,
              static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER));
    EXPECT_TRUE(Boxes.empty());
    // Byte for byte what the core writes for the same records.
    RecordStore same;
    same.issues = expected;
    EXPECT_EQ(FileBytes(file), Utf16LeBytes(ExportText(same)));

    // Cancelled: the retrieval has happened, the file is left alone, nothing is said.
    SendMessageW(TypeFilterBox, CB_SETCURSEL, 2, 0);
    DialogAnswer.clear();
    const std::string written = FileBytes(file);
    Click(ExportButton);
    const std::vector<IssueRecord> type2 =
        ServerIssues(u"select * from entrys where type = 2 order by type, state, tstamp desc;");
    EXPECT_EQ(ListedIds(), IdsOf(type2));
    EXPECT_EQ(FileBytes(file), written);
    EXPECT_TRUE(Boxes.empty());

    // A file that cannot be written is reported.
    DialogAnswer = (scratch / "no such folder" / "export.csv").wstring();
    Click(ExportButton);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"The export file could not be written.");
    EXPECT_EQ(Boxes[0].title, L"Message");
    EXPECT_EQ(Boxes[0].owner, MainWindow);
}

// A visible dialog box of the thread; null when none.
HWND FindDialog(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(data) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The program's own save dialog, answered from another thread as a user would.
TEST_F(Browser, TheSystemSaveDialogIsAskedAndCanBeCancelled) {
    const std::filesystem::path scratch = ScratchFolder();
    const std::filesystem::path file = scratch / "typed name";
    std::filesystem::remove(file.wstring() + L".csv");
    const DWORD uiThread = GetCurrentThreadId();
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        std::wstring filterText;
        std::wstring title;
        std::thread user([&] {
            HWND dialog = nullptr;
            for (int i = 0; i < 1500 && (dialog = FindDialog(uiThread)) == nullptr; ++i) Sleep(10);
            if (dialog == nullptr) return;
            Sleep(200);
            wchar_t text[256] = {};
            GetWindowTextW(dialog, text, 256);
            title = text;
            // The file type box of an Explorer-style dialog.
            SendMessageTimeoutW(GetDlgItem(dialog, 0x470), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text),
                                SMTO_NORMAL, 5000, nullptr);
            filterText = text;
            if (confirm) {
                // The file name box.
                const std::wstring name = file.wstring();
                SendMessageTimeoutW(GetDlgItem(dialog, 0x47C), WM_SETTEXT, 0,
                                    reinterpret_cast<LPARAM>(name.c_str()), SMTO_NORMAL, 5000, nullptr);
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            } else {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
        Click(ExportButton);
        user.join();
        EXPECT_EQ(title, L"Save As");
        EXPECT_EQ(filterText, L"Delimeter seperated values file (*.csv)");
        EXPECT_EQ(FindDialog(uiThread), nullptr);
        EXPECT_TRUE(Boxes.empty());
        // The default extension is added to a typed name without one.
        EXPECT_EQ(std::filesystem::exists(file.wstring() + L".csv"), confirm);
    }
    EXPECT_EQ(FileBytes(file.wstring() + L".csv"), Utf16LeBytes(ExportText(Records)));
}

// With the scripted server of KALMO_UI_FAKE_PORT in its "cut" mode: two whole records, then the end.
TEST_F(Browser, FakeServerCutReplyListsTheRecordsThatCame) {
    RetrieveAll();
    UseServer(Env(L"KALMO_UI_FAKE_PORT"), password_);
    Click(RetrieveButton);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, L"The reply was cut short: the list may be incomplete.");
    EXPECT_EQ(Boxes[0].title, L"Message");
    EXPECT_EQ(Boxes[0].owner, MainWindow);
    EXPECT_FALSE(Boxes[0].loadingVisible);
    EXPECT_EQ(Boxes[0].mainTitle, L"Kalmo#@! Records Number : 2");
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(Cell(0, 2), L"First");
    EXPECT_EQ(Cell(1, 7), L"12-31-2016");
}

// With the scripted server of KALMO_UI_FAKE_PORT in its "statements" mode: a delete of an odd ID fails.
TEST_F(Browser, FakeServerStatementsOnlyTheDeletedRowsGo) {
    const std::vector<int32_t> listed = RetrieveAll();
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(listed.size()) && rows.size() < 6; ++row) {
        if ((listed[static_cast<size_t>(row)] % 2 == 0) == (rows.size() % 2 == 0)) rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 6u);
    SelectRows({rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]});
    UseServer(Env(L"KALMO_UI_FAKE_PORT"), password_);
    Command(MainWindow, kDeleteIssuesCommand);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].text, L"Some issues could not be deleted. They are still listed.");
    EXPECT_EQ(Boxes[1].title, L"Message");
    EXPECT_EQ(Boxes[1].owner, MainWindow);
    std::vector<int32_t> remaining;
    for (const int32_t id : listed) {
        const bool selected =
            std::any_of(rows.begin(), rows.end(), [&](int row) { return listed[row] == id; });
        if (!selected || id % 2 != 0) remaining.push_back(id);
    }
    EXPECT_EQ(ListedIds(), remaining);
    EXPECT_EQ(RowCount(), static_cast<int>(listed.size()) - 3);
    // The rows still listed stay selected.
    EXPECT_EQ(SendMessageW(IssueList, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    for (int row = -1;
         (row = static_cast<int>(SendMessageW(IssueList, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0;) {
        EXPECT_NE(std::stoi(Cell(row, 0)) % 2, 0) << Utf8(Cell(row, 0));
    }
}

}  // namespace
}  // namespace kalmo::ui
