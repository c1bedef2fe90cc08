// The applications window and the input box, built inside the test process as start-up builds them and
// worked through the messages a user's clicks produce. What a user does while the input box is open
// runs from a timer, which the box's own message loop dispatches. The applications tests run against a
// real tracker server whose triggers refuse a few names (tests/ui/apps-tracker); message boxes are
// answered in place through the program's message-box function. Each run needs the fresh server that
// the fixture starts: the tests leave their applications behind.
#include "ui/apps_window.h"
#include "protocol/server_exchange.h"
#include "protocol/statement_text.h"
#include "tracker/messages.h"
#include "ui/connect_window.h"
#include "ui/control_helpers.h"
#include "ui/input_box.h"
#include "ui/issue_editor.h"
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
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kalmo::ui {
namespace {

constexpr int kStartAppsCommand = 336;

void BuildWindowsAsStartUpDoes() {
    static bool built = false;
    if (built) return;
    built = true;
    BuildProgramWindows();
    ShowWindow(StartScreen, SW_SHOW);
}

std::wstring Wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}
std::u16string Utf16(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The program's message boxes, and the answers the test gives them (OK when none is queued).
struct BoxCall {
    HWND owner;
    std::wstring text;
    std::wstring title;
    UINT type;
};
std::vector<BoxCall> Boxes;
std::deque<int> BoxAnswers;

int WINAPI AnswerBox(HWND owner, LPCWSTR text, LPCWSTR title, UINT type) {
    Boxes.push_back(BoxCall{owner, text, title, type});
    if (BoxAnswers.empty()) return IDOK;
    const int answer = BoxAnswers.front();
    BoxAnswers.pop_front();
    return answer;
}

// An action taken from inside the message loop that runs while the input box is open.
std::function<void()> PendingAction;
UINT_PTR PendingTimer = 0;

void CALLBACK RunPendingAction(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PendingTimer = 0;
    const std::function<void()> action = std::move(PendingAction);
    PendingAction = nullptr;
    if (action) action();
}

void WhileTheBoxIsOpen(std::function<void()> action, UINT delayMs = 10) {
    PendingAction = std::move(action);
    PendingTimer = SetTimer(nullptr, 0, delayMs, &RunPendingAction);
}

// True when an action was still waiting (no loop ran it); it is dropped.
bool DropPendingAction() {
    if (PendingTimer == 0) return false;
    KillTimer(nullptr, PendingTimer);
    PendingTimer = 0;
    PendingAction = nullptr;
    return true;
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}
void TypeAndConfirm(const std::wstring& text) {
    SetWindowTextW(InputEdit, text.c_str());
    Click(InputOkButton);
}
// The title bar's close button.
void CloseTheBox() {
    SendMessageW(InputBox, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// What the test saw while the box was open.
struct OpenBox {
    bool visible = false;
    bool ownerEnabled = true;
    std::wstring text;
};
OpenBox Look(HWND owner) {
    return OpenBox{IsWindowVisible(InputBox) != 0, IsWindowEnabled(owner) != 0, TextOf(InputEdit)};
}

std::optional<std::wstring> Result() {
    if (!InputResult) return std::nullopt;
    return Wide(*InputResult);
}

// A plain window standing in for the caller of the box.
class InputBoxRun : public ::testing::Test {
protected:
    void SetUp() override {
        BuildWindowsAsStartUpDoes();
        owner_ = CreateWindowExW(0, L"STATIC", L"caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr) << "no window: is DISPLAY set to a running X server?";
    }
    void TearDown() override {
        EXPECT_FALSE(DropPendingAction());
        DestroyWindow(owner_);
    }

    HWND owner_ = nullptr;
};

TEST_F(InputBoxRun, OkGivesTheTextEvenEmptyCancelAndCloseGiveNone) {
    const std::wstring longText(3000, L'x');
    const struct {
        const char* name;
        std::wstring typed;
        std::function<void()> answer;
        std::optional<std::wstring> result;
    } cases[] = {
        {"OK", L"O'Hara \\ 100%", [] { Click(InputOkButton); }, L"O'Hara \\ 100%"},
        {"OK, empty", L"", [] { Click(InputOkButton); }, L""},
        {"Cancel", L"typed", [] { Click(InputCancelButton); }, std::nullopt},
        {"close box", L"typed", [] { CloseTheBox(); }, std::nullopt},
        // Read through a buffer of 2048 characters, its end included.
        {"OK, long", longText, [] { Click(InputOkButton); }, longText.substr(0, 2047)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A result from the previous run is gone as soon as the box shows again.
        InputResult = u"earlier";
        OpenBox open;
        WhileTheBoxIsOpen([&] {
            open = Look(owner_);
            SetWindowTextW(InputEdit, c.typed.c_str());
            c.answer();
        });
        RunInputBox(owner_);
        EXPECT_TRUE(open.visible);
        EXPECT_FALSE(open.ownerEnabled);
        EXPECT_EQ(Result(), c.result);
        EXPECT_TRUE(InputClosed);
        EXPECT_FALSE(IsWindowVisible(InputBox));
        EXPECT_TRUE(IsWindowEnabled(owner_));
        EXPECT_EQ(InputOwner, owner_);
    }
}

TEST_F(InputBoxRun, TheCallerIsActiveAgainWhenTheBoxCloses) {
    SetActiveWindow(owner_);
    ASSERT_EQ(GetActiveWindow(), owner_);
    HWND activeWhileOpen = nullptr;
    WhileTheBoxIsOpen([&] {
        activeWhileOpen = GetActiveWindow();
        Click(InputCancelButton);
    });
    RunInputBox(owner_);
    EXPECT_EQ(activeWhileOpen, InputBox);
    EXPECT_EQ(GetActiveWindow(), owner_);
}

TEST_F(InputBoxRun, TheEditKeepsTheTextOfTheLastRun) {
    WhileTheBoxIsOpen([] { TypeAndConfirm(L"first answer"); });
    RunInputBox(owner_);
    OpenBox open;
    WhileTheBoxIsOpen([&] {
        open = Look(owner_);
        Click(InputCancelButton);
    });
    RunInputBox(owner_);
    EXPECT_EQ(open.text, L"first answer");
    EXPECT_EQ(Result(), std::nullopt);
}

int64_t ProcessorTime100ns() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto value = [](FILETIME t) {
        return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return value(kernel) + value(user);
}

TEST_F(InputBoxRun, WaitsForMessagesWithoutUsingTheProcessor) {
    const auto start = std::chrono::steady_clock::now();
    const int64_t processorStart = ProcessorTime100ns();
    double busy = -1;
    WhileTheBoxIsOpen(
        [&] {
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            busy = static_cast<double>(ProcessorTime100ns() - processorStart) / 1e7 / wall;
            Click(InputCancelButton);
        },
        1000);
    RunInputBox(owner_);
    // A loop that polls with PeekMessageW measures about 0.5 here (the wineserver takes the rest of
    // the core); a waiting one stays near zero.
    EXPECT_GE(busy, 0.0);
    EXPECT_LT(busy, 0.2) << "share of one core used while the box waited";
}

TEST_F(InputBoxRun, OtherWindowsGetTheirMessagesAndTabMovesTheFocus) {
    HWND active = nullptr;
    HWND focusAfterTab = nullptr;
    bool openAfterEnter = false;
    WhileTheBoxIsOpen([&] {
        active = ActiveTopWindow;
        SetFocus(InputEdit);
        PostMessageW(InputEdit, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(InputEdit, WM_KEYUP, VK_RETURN, 0);
        PostMessageW(InputEdit, WM_KEYDOWN, VK_TAB, 0);
        PostMessageW(InputEdit, WM_KEYUP, VK_TAB, 0);
        WhileTheBoxIsOpen([&] {
            openAfterEnter = IsWindowVisible(InputBox) != 0;
            focusAfterTab = GetFocus();
            Click(InputCancelButton);
        });
    });
    RunInputBox(owner_);
    // The timers (messages of no window) ran, and the keys went through the dialog-key routing:
    // Tab moved on to OK, Enter pressed nothing (OK is not the dialog's IDOK).
    EXPECT_EQ(active, InputBox);
    EXPECT_EQ(focusAfterTab, InputOkButton);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(Result(), std::nullopt);
}

TEST_F(InputBoxRun, AQuitMessageEndsTheRunAsCancelledAndIsPostedAgain) {
    WhileTheBoxIsOpen([] { PostQuitMessage(7); });
    RunInputBox(owner_);
    EXPECT_EQ(Result(), std::nullopt);
    EXPECT_FALSE(IsWindowVisible(InputBox));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    MSG quit{};
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
}

TEST_F(InputBoxRun, WithoutItsWindowTheRunEndsAtOnceAsCancelled) {
    const HWND box = InputBox;
    InputBox = nullptr;
    InputResult = u"earlier";
    RunInputBox(owner_);
    InputBox = box;
    EXPECT_EQ(Result(), std::nullopt);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

// As when another program (a test driver, an accessibility tool) answers the box. The close is handled
// inside PeekMessageW, which then finds the queue empty: a loop that goes to sleep without testing the
// flag again waits for the next message (when nothing has to be repainted, the timer below).
TEST_F(InputBoxRun, AClosingMessageSentFromAnotherThreadEndsTheRunAtOnce) {
    std::thread other;
    WhileTheBoxIsOpen([&] {
        other = std::thread([] { SendMessageW(InputBox, WM_COMMAND, MAKEWPARAM(346, BN_CLICKED), 0); });
        // Only if the loop missed the close: a posted message after three seconds ends the run.
        WhileTheBoxIsOpen([] {}, 3000);
    });
    const auto start = std::chrono::steady_clock::now();
    RunInputBox(owner_);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    other.join();
    EXPECT_TRUE(DropPendingAction());
    EXPECT_LT(seconds, 1.5);
    EXPECT_EQ(Result(), std::nullopt);
}

// The applications window against the tracker server of KALMO_UI_PORT and KALMO_UI_PASSWORD, signed in.
class AppsManagement : public ::testing::Test {
protected:
    void SetUp() override {
        BuildWindowsAsStartUpDoes();
        const std::wstring port = Environment(L"KALMO_UI_PORT");
        const std::wstring password = Environment(L"KALMO_UI_PASSWORD");
        ASSERT_FALSE(port.empty()) << "KALMO_UI_PORT is not set";
        ASSERT_FALSE(password.empty()) << "KALMO_UI_PASSWORD is not set";
        Settings = ConnectionSettings{u"127.0.0.1", Utf16(port), Utf16(password)};
        SignedIn = true;
        ShowMessageBox = &AnswerBox;
        Boxes.clear();
        BoxAnswers.clear();
    }
    void TearDown() override {
        EXPECT_FALSE(DropPendingAction());
        SendMessageW(AppsWindow, WM_CLOSE, 0, 0);
        SendMessageW(AppList, LVM_DELETEALLITEMS, 0, 0);
    }

    static std::wstring Environment(const wchar_t* name) {
        wchar_t value[512];
        const DWORD length = GetEnvironmentVariableW(name, value, 512);
        return length > 0 && length < 512 ? std::wstring(value, length) : std::wstring();
    }

    ServerAddress Server() const {
        return ServerAddress{Settings.host, TextToInt(Settings.port), Settings.password};
    }
    void Run(std::u16string_view statement) const {
        EXPECT_TRUE(RunStatement(PercentEncode(statement), Server())) << Narrow(statement);
    }
    static std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

    std::vector<std::wstring> ServerAppNames() const {
        RecordStore store;
        EXPECT_EQ(RequestRecords(store, Server(), true, {}), RequestStatus::RequestOk);
        std::vector<std::wstring> names;
        for (const AppRecord& app : store.apps) names.push_back(Wide(app.name));
        return names;
    }
    bool ServerHasApp(const std::wstring& name) const {
        const std::vector<std::wstring> names = ServerAppNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // The issues whose application name is exactly this one.
    size_t IssueCount(const std::wstring& appName) const {
        RecordStore store;
        const std::u16string select =
            u"select * from entrys where appname = '" + EscapeSqlText(Utf16(appName)) + u"';";
        EXPECT_EQ(RequestRecords(store, Server(), false, select), RequestStatus::RequestOk);
        return store.issues.size();
    }
    // A new application with that many issues, which carry its name.
    void AddServerApp(const std::wstring& name, int issues) const {
        const std::u16string escaped = EscapeSqlText(Utf16(name));
        Run(u"INSERT INTO apps (description) VALUES ('" + escaped + u"');");
        for (int i = 0; i < issues; ++i) {
            Run(u"INSERT INTO entrys (app, appname, title, description, info, tstamp) SELECT ID, "
                u"description, "
                u"'an issue', '', '', NOW() FROM apps WHERE description = '" +
                escaped + u"';");
        }
    }

    // The start screen's applications button, signed in: the list is reloaded, then the window shown.
    void OpenAppsWindow() {
        SendMessageW(StartScreen, WM_COMMAND, kStartAppsCommand, 0);
        ASSERT_TRUE(IsWindowVisible(AppsWindow));
    }

    static int RowCount() { return static_cast<int>(SendMessageW(AppList, LVM_GETITEMCOUNT, 0, 0)); }
    static std::wstring Cell(int row, int column) {
        wchar_t text[512] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(AppList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static int CellImage(int row, int column) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        SendMessageW(AppList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    }
    static std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int row = 0; row < RowCount(); ++row) names.push_back(Cell(row, 1));
        return names;
    }
    static int RowOf(const std::wstring& name) {
        const std::vector<std::wstring> names = Names();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    // Selects the row alone; -1 clears the selection.
    static void Select(int row) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(AppList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        if (row < 0) return;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(AppList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // "Edit App" chosen from the list's menu.
    static void ChooseEditApp() { SendMessageW(AppsWindow, WM_COMMAND, kEditAppCommand, 0); }

    static void ExpectMessage(const BoxCall& box, WideView text) {
        EXPECT_EQ(box.text, Wide(text));
        EXPECT_EQ(box.title, L"Message");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    }
};

TEST_F(AppsManagement, ShowingListsTheServersApplicationsAndClosingFreesTheStartScreen) {
    OpenAppsWindow();
    EXPECT_FALSE(IsWindowEnabled(StartScreen));
    ASSERT_EQ(Records.apps.size(), static_cast<size_t>(RowCount()));
    ASSERT_GT(RowCount(), 0);
    for (int row = 0; row < RowCount(); ++row) {
        EXPECT_EQ(Cell(row, 0), std::to_wstring(Records.apps[row].id));
        EXPECT_EQ(Cell(row, 1), Wide(Records.apps[row].name));
        EXPECT_EQ(CellImage(row, 0), kRowIdImage);
        EXPECT_EQ(CellImage(row, 1), kAppImage);
    }
    EXPECT_EQ(ActiveTopWindow, AppsWindow);
    SendMessageW(AppsWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(AppsWindow));
    EXPECT_TRUE(IsWindowEnabled(StartScreen));
    EXPECT_TRUE(IsWindow(AppsWindow));
    // The keyboard goes back to the start screen.
    EXPECT_EQ(ActiveTopWindow, StartScreen);
}

TEST_F(AppsManagement, AddingSendsNothingWithoutANameAndAppendsTheNameAsTyped) {
    OpenAppsWindow();
    const std::vector<std::wstring> before = ServerAppNames();
    const int rows = RowCount();

    SetWindowTextW(InputEdit, L"left from before");
    OpenBox open;
    WhileTheBoxIsOpen([&] {
        open = Look(AppsWindow);
        Click(InputCancelButton);
    });
    Click(AddAppButton);
    // The box is not cleared for a new name, and the applications window waits disabled.
    EXPECT_EQ(open.text, L"left from before");
    EXPECT_TRUE(open.visible);
    EXPECT_FALSE(open.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(AppsWindow));
    EXPECT_EQ(ActiveTopWindow, AppsWindow);
    WhileTheBoxIsOpen([] { CloseTheBox(); });
    Click(AddAppButton);
    WhileTheBoxIsOpen([] { TypeAndConfirm(L""); });
    Click(AddAppButton);
    EXPECT_EQ(ServerAppNames(), before);
    EXPECT_EQ(RowCount(), rows);
    EXPECT_TRUE(Boxes.empty());

    const std::wstring name = L"O'Hara \\ 100%_ \"Café\"";
    WhileTheBoxIsOpen([&] { TypeAndConfirm(name); });
    Click(AddAppButton);
    EXPECT_TRUE(Boxes.empty());
    std::vector<std::wstring> expected = before;
    expected.push_back(name);
    EXPECT_EQ(ServerAppNames(), expected);
    ASSERT_EQ(RowCount(), rows + 1);
    EXPECT_EQ(Cell(rows, 0), L"");
    EXPECT_EQ(CellImage(rows, 0), kRowIdImage);
    EXPECT_EQ(Cell(rows, 1), name);
    EXPECT_EQ(CellImage(rows, 1), kAppImage);

    // Longer than the server's column: refused, reported, not listed.
    WhileTheBoxIsOpen([] { TypeAndConfirm(std::wstring(256, L'n')); });
    Click(AddAppButton);
    ASSERT_EQ(Boxes.size(), 1u);
    ExpectMessage(Boxes[0], kAddAppFailedMessage);
    EXPECT_EQ(RowCount(), rows + 1);
    EXPECT_EQ(ServerAppNames(), expected);
}

TEST_F(AppsManagement, DeletingAsksFirstNeedsASelectionAndTakesTheExactNameOnly) {
    AddServerApp(L"a_c", 2);
    AddServerApp(L"abc", 3);
    OpenAppsWindow();
    const int rows = RowCount();
    ASSERT_GE(RowOf(L"a_c"), 0);

    Select(RowOf(L"a_c"));
    BoxAnswers = {IDCANCEL};
    Click(DeleteAppButton);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, Wide(kConfirmAppDeletionMessage));
    EXPECT_EQ(Boxes[0].title, L"Deletion");
    EXPECT_EQ(Boxes[0].owner, AppsWindow);
    EXPECT_EQ(Boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_TRUE(ServerHasApp(L"a_c"));
    EXPECT_EQ(IssueCount(L"a_c"), 2u);
    EXPECT_EQ(RowCount(), rows);

    // OK with no row selected: nothing is sent.
    Select(-1);
    Click(DeleteAppButton);
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_TRUE(ServerHasApp(L"a_c"));
    EXPECT_EQ(IssueCount(L"a_c"), 2u);
    EXPECT_EQ(RowCount(), rows);

    // "_" is no wildcard here: abc and its issues stay.
    Select(RowOf(L"a_c"));
    Click(DeleteAppButton);
    EXPECT_EQ(Boxes.size(), 3u);
    EXPECT_FALSE(ServerHasApp(L"a_c"));
    EXPECT_EQ(IssueCount(L"a_c"), 0u);
    EXPECT_TRUE(ServerHasApp(L"abc"));
    EXPECT_EQ(IssueCount(L"abc"), 3u);
    EXPECT_EQ(RowCount(), rows - 1);
    EXPECT_EQ(RowOf(L"a_c"), -1);
    EXPECT_GE(RowOf(L"abc"), 0);
}

TEST_F(AppsManagement, LongNamesAreReadWholeFromTheRow) {
    const std::wstring longName = std::wstring(150, L'L') + L" end";
    const std::wstring renamed = std::wstring(150, L'R') + L" end";
    AddServerApp(longName, 1);
    OpenAppsWindow();
    Select(RowOf(longName));
    WhileTheBoxIsOpen([&] { TypeAndConfirm(renamed); });
    ChooseEditApp();
    EXPECT_TRUE(ServerHasApp(renamed));
    EXPECT_EQ(IssueCount(renamed), 1u);
    Click(DeleteAppButton);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_FALSE(ServerHasApp(renamed));
    EXPECT_EQ(IssueCount(renamed), 0u);
    EXPECT_EQ(RowOf(renamed), -1);
}

TEST_F(AppsManagement, ARowStaysWhenItsIssuesCannotBeDeleted) {
    AddServerApp(L"Issues kept", 1);
    OpenAppsWindow();
    const int rows = RowCount();
    Select(RowOf(L"Issues kept"));
    Click(DeleteAppButton);
    ASSERT_EQ(Boxes.size(), 2u);
    ExpectMessage(Boxes[1], kDeleteAppFailedMessage);
    EXPECT_EQ(RowCount(), rows);
    EXPECT_GE(RowOf(L"Issues kept"), 0);
    // The application went first; its issues remain.
    EXPECT_FALSE(ServerHasApp(L"Issues kept"));
    EXPECT_EQ(IssueCount(L"Issues kept"), 1u);
}

TEST_F(AppsManagement, RenamingChangesBothTablesAndTheRowButNotTheLoadedList) {
    AddServerApp(L"Web", 2);
    OpenAppsWindow();
    const int row = RowOf(L"Web");
    ASSERT_GE(row, 0);
    Select(row);
    OpenBox open;
    WhileTheBoxIsOpen([&] {
        open = Look(AppsWindow);
        TypeAndConfirm(L"Web2");
    });
    ChooseEditApp();
    EXPECT_EQ(open.text, L"Web");
    EXPECT_FALSE(open.ownerEnabled);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Cell(row, 1), L"Web2");
    EXPECT_EQ(CellImage(row, 1), kAppImage);
    EXPECT_FALSE(ServerHasApp(L"Web"));
    EXPECT_TRUE(ServerHasApp(L"Web2"));
    EXPECT_EQ(IssueCount(L"Web"), 0u);
    EXPECT_EQ(IssueCount(L"Web2"), 2u);
    // The filter boxes are refilled from the loaded list, which keeps the old name until a reload.
    EXPECT_TRUE(std::any_of(Records.apps.begin(), Records.apps.end(),
                            [](const AppRecord& app) { return app.name == u"Web"; }));

    // The next new name starts from the text of that rename.
    WhileTheBoxIsOpen([&] {
        open = Look(AppsWindow);
        Click(InputCancelButton);
    });
    Click(AddAppButton);
    EXPECT_EQ(open.text, L"Web2");

    // An empty name is accepted.
    WhileTheBoxIsOpen([] { TypeAndConfirm(L""); });
    ChooseEditApp();
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Cell(row, 1), L"");
    EXPECT_FALSE(ServerHasApp(L"Web2"));
    EXPECT_EQ(IssueCount(L""), 2u);

    // Cancel renames nothing.
    WhileTheBoxIsOpen([] { Click(InputCancelButton); });
    ChooseEditApp();
    EXPECT_EQ(IssueCount(L""), 2u);
}

TEST_F(AppsManagement, ARefusedRenameIsReportedOnceAndLeavesWhatDidNotChange) {
    AddServerApp(L"Mobile", 2);
    OpenAppsWindow();
    const int row = RowOf(L"Mobile");
    ASSERT_GE(row, 0);
    Select(row);

    // The applications table refuses a name longer than its column: nothing changes.
    WhileTheBoxIsOpen([] { TypeAndConfirm(std::wstring(256, L'm')); });
    ChooseEditApp();
    ASSERT_EQ(Boxes.size(), 1u);
    ExpectMessage(Boxes[0], kOperationFailedMessage);
    EXPECT_EQ(Cell(row, 1), L"Mobile");
    EXPECT_TRUE(ServerHasApp(L"Mobile"));
    EXPECT_EQ(IssueCount(L"Mobile"), 2u);

    // Only the issues refuse it: the application has the new name, its issues keep the old one.
    WhileTheBoxIsOpen([] { TypeAndConfirm(L"Issues refuse this name"); });
    ChooseEditApp();
    ASSERT_EQ(Boxes.size(), 2u);
    ExpectMessage(Boxes[1], kOperationFailedMessage);
    EXPECT_EQ(Cell(row, 1), L"Issues refuse this name");
    EXPECT_TRUE(ServerHasApp(L"Issues refuse this name"));
    EXPECT_FALSE(ServerHasApp(L"Mobile"));
    EXPECT_EQ(IssueCount(L"Mobile"), 2u);
}

TEST_F(AppsManagement, EditAppWithoutASelectedRowOpensNothing) {
    OpenAppsWindow();
    const std::vector<std::wstring> before = ServerAppNames();
    Select(-1);
    WhileTheBoxIsOpen([] { Click(InputOkButton); });
    ChooseEditApp();
    // No loop ran: the box never opened.
    EXPECT_TRUE(DropPendingAction());
    EXPECT_FALSE(IsWindowVisible(InputBox));
    EXPECT_TRUE(IsWindowEnabled(AppsWindow));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(ServerAppNames(), before);
}

}  // namespace
}  // namespace kalmo::ui
