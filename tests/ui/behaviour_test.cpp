// What the windows do without a tracker server: the start screen's commands while signed out, closing
// and showing rules, context menus, resizing, the keyboard routing of the message loop, the issue
// editor's form for a new issue, and the plain buttons of old systems.
#include "kalmo_run.h"

#include <commctrl.h>

namespace kalmo::ui_test {
namespace {

class Behaviour : public KalmoRun {};

TEST_F(Behaviour, RetrieveAndAppsLeadToTheConnectWindowWhileSignedOut) {
    Start();
    for (const int button : {kStartRetrieveButton, kStartRetrieveButton, kAppsButton}) {
        Click(Control(start_, button));
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(connect_) != 0; }));
        EXPECT_TRUE(IsWindowVisible(start_));
        EXPECT_FALSE(IsWindowVisible(main_));
        EXPECT_FALSE(IsWindowVisible(apps_));
    }
    // Closing only hides it; the program goes on.
    PostMessageW(connect_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(connect_); }));
    EXPECT_FALSE(program().WaitExit(0).has_value());
    EXPECT_TRUE(IsWindow(connect_));
}

TEST_F(Behaviour, ExitButtonAndClosingTheStartScreenEndTheProgram) {
    for (const bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton ? "Exit button" : "close box");
        Start();
        if (viaButton) {
            Click(Control(start_, kExitButton));
        } else {
            PostMessageW(start_, WM_CLOSE, 0, 0);
        }
        EXPECT_EQ(program().WaitExit(), std::optional<DWORD>(0));
    }
}

TEST_F(Behaviour, ClosingAnyOtherWindowOnlyHidesIt) {
    Start();
    for (const wchar_t* className : {L"ConnectToServWin", L"LoadingWinWin", L"InputBoxWin"}) {
        SCOPED_TRACE(Narrow(className));
        const HWND window = Window(className);
        ShowWindow(window, SW_SHOW);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }));
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }));
        EXPECT_TRUE(IsWindow(window));
        EXPECT_TRUE(IsWindowVisible(start_));
    }
    EXPECT_FALSE(program().WaitExit(0).has_value());
}

TEST_F(Behaviour, MainWindowTakesThePlaceOfTheStartScreenAndGivesItBack) {
    Start();
    ShowWindow(main_, SW_SHOW);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(start_); }));
    PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main_) && IsWindowVisible(start_); }));
}

TEST_F(Behaviour, AppsWindowDisablesTheStartScreenWhileShown) {
    Start();
    ShowWindow(apps_, SW_SHOW);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(start_); }));
    EXPECT_EQ(ListRowCount(Control(apps_, kAppList)), 0);
    PostMessageW(apps_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(apps_) && IsWindowEnabled(start_); }));
}

TEST_F(Behaviour, EditorShowsAnEmptyNewIssueAndEnablesTheMainWindowWhenClosed) {
    Start();
    const HWND editor = Window(L"newissuewWin");
    // Typed texts and another choice, as a previous opening may leave them.
    SetText(Control(editor, 351), L"old title");
    SetText(Control(editor, 352), L"old\r\ndescription");
    Send(Control(editor, 349), CB_SETCURSEL, 2);
    EnableWindow(main_, FALSE);
    ShowWindow(editor, SW_SHOW);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(editor) != 0; }));

    // No applications yet: the application box is empty and enabled; the rest is reset.
    const HWND appBox = Control(editor, 348);
    EXPECT_TRUE(ComboItems(appBox).empty());
    EXPECT_TRUE(IsWindowEnabled(appBox));
    EXPECT_EQ(Send(Control(editor, 349), CB_GETCURSEL), 0);
    EXPECT_EQ(Send(Control(editor, 350), CB_GETCURSEL), 0);
    for (const int id : {351, 352, 353, 354, 355}) EXPECT_EQ(Text(Control(editor, id)), L"") << id;
    const std::optional<SYSTEMTIME> date = PickerTime(Control(editor, 356));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(std::make_tuple(date->wYear, date->wMonth, date->wDay),
              std::make_tuple(now.wYear, now.wMonth, now.wDay));

    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(editor) && IsWindowEnabled(main_); }));
}

TEST_F(Behaviour, IssueListFollowsTheMainWindowsSize) {
    Start();
    RECT wanted{0, 0, 300, 200};
    AdjustWindowRectEx(&wanted, static_cast<DWORD>(Style(main_)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(main_, GWL_EXSTYLE)));
    SetWindowPos(main_, nullptr, 0, 0, wanted.right - wanted.left, wanted.bottom - wanted.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND list = Control(main_, kIssueList);
    ASSERT_TRUE(WaitFor([&] { return ClientSize(main_).cx == 300; }));
    const RECT place = RectInParent(list);
    EXPECT_EQ(place.left, 1);
    EXPECT_EQ(place.top, 78);
    EXPECT_TRUE(WaitFor([&] { return RectInParent(list).right - RectInParent(list).left == 298; }));
    EXPECT_EQ(RectInParent(list).bottom - RectInParent(list).top, 120);
}

// Posts a right-click notice for a control to a window, as the control's default handling does.
void PostContextMenu(HWND window, HWND source, int x, int y) {
    PostMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(source), MAKELPARAM(x, y));
}

TEST_F(Behaviour, OnlyTheTwoListsOpenTheirMenusWhereClicked) {
    Start();
    ShowWindow(main_, SW_SHOW);
    ShowWindow(apps_, SW_SHOW);
    const HWND issues = Control(main_, kIssueList);
    const HWND appList = Control(apps_, kAppList);

    // A right-click on a filter control opens nothing: the issue list's menu, posted after it, opens at
    // its own place.
    PostContextMenu(main_, Control(main_, kEmailFilterEdit), 400, 300);
    PostContextMenu(Control(main_, kFilterPanel), Control(main_, kEmailFilterEdit), 420, 320);
    PostContextMenu(main_, issues, 100, 120);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindPopupMenu(pid())) != nullptr; }));
    RECT issueMenu{};
    GetWindowRect(menu, &issueMenu);
    EXPECT_EQ(issueMenu.left, 100);
    EXPECT_EQ(issueMenu.top, 120);
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return FindPopupMenu(pid()) == nullptr; }));

    PostContextMenu(apps_, appList, 150, 160);
    ASSERT_TRUE(WaitFor([&] { return (menu = FindPopupMenu(pid())) != nullptr; }));
    RECT appMenu{};
    GetWindowRect(menu, &appMenu);
    EXPECT_EQ(appMenu.left, 150);
    EXPECT_EQ(appMenu.top, 160);
    // Three items against one.
    EXPECT_GT(issueMenu.bottom - issueMenu.top, 2 * (appMenu.bottom - appMenu.top) - 10);
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor([&] { return FindPopupMenu(pid()) == nullptr; }));
}

// The control that has the keyboard focus in the program's thread.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

TEST_F(Behaviour, TabMovesThroughTheActiveWindowsControlsInCreationOrder) {
    Start();
    Click(Control(start_, kStartRetrieveButton));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(connect_) != 0; }));
    // Each Tab goes through the message loop and the dialog-key handling of the active window.
    const int order[] = {kHostEdit, kPortEdit, kPasswordEdit, kConnectButton, kDonateButton, kHostEdit};
    HWND from = connect_;
    for (const int id : order) {
        PostMessageW(from, WM_KEYDOWN, VK_TAB, 0);
        const HWND expected = Control(connect_, id);
        EXPECT_TRUE(WaitFor([&] { return FocusOf(connect_) == expected; })) << "tab to " << id;
        from = expected;
    }
}

TEST_F(Behaviour, OldSystemsGetPlainPushButtons) {
    // Wine reports version 5.1 to a program named in this key.
    const std::wstring key = L"Software\\Wine\\AppDefaults\\KalmoXp.exe";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Version", REG_SZ, L"winxp", 12),
              ERROR_SUCCESS);
    ASSERT_TRUE(CopyFileW(Path(L"Kalmo.exe").c_str(), Path(L"KalmoXp.exe").c_str(), FALSE));
    Start(L"KalmoXp.exe");
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    for (const int id : {kAppsButton, kStartRetrieveButton, kExitButton, kRefreshButton}) {
        const HWND button = Control(start_, id);
        EXPECT_EQ(Style(button), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_TOP) << id;
        EXPECT_NE(Send(button, BM_GETIMAGE, IMAGE_ICON), 0) << id;
    }
    const HWND donate = Control(connect_, kDonateButton);
    EXPECT_EQ(Style(donate), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    EXPECT_EQ(Text(donate), L"Donate ! ");
    EXPECT_NE(Send(donate, BM_GETIMAGE, IMAGE_ICON), 0);
}

}  // namespace
}  // namespace kalmo::ui_test
