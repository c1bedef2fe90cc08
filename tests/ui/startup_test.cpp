// Start-up builds every window and control of the program, hidden except the start screen, with the
// classes, texts, styles, places, owners and tab order of the window tables.
#include "kalmo_run.h"

#include <commctrl.h>

#include <cwchar>
#include <map>
#include <set>

namespace kalmo::ui_test {
namespace {

// One top-level window the program must create, found by its window class; its title, style and
// client size are compared exactly.
struct WindowRow {
    const wchar_t* className;
    const wchar_t* title;
    // Only the styles named here count: WS_VISIBLE, WS_CLIPSIBLINGS and WS_DISABLED are stripped
    // from the window's style before the comparison, so those bits may differ freely.
    LONG style;
    // Width and height of the client area, not of the outer frame; the frame's size enters only
    // the centring check.
    int width;
    int height;
    // True means the window's owner must be the fixture's start_ window; false means it must have
    // no owner at all.
    bool ownedByStartScreen;
};

// The first test looks up each window listed here, and the icon test searches every icon button id
// across these windows, so a window missing from this table is never searched there.
const WindowRow kWindows[] = {
    {L"MainWindowWin", L"Kalmo#@!", WS_OVERLAPPEDWINDOW, 723, 403, false},
    {L"ConnectToServWin", L"Connect", WS_CAPTION | WS_SYSMENU, 347, 148, false},
    {L"LoadingWinWin", L"Retrieving Records...", WS_CAPTION | WS_SYSMENU, 219, 100, false},
    {L"StartScreenWin", L"Kalmo#@!", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 337, 194, false},
    {L"AddAppsWin", L"Add or Remove an Application", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 358, 261,
     true},
    {L"InputBoxWin", L"Kalmo#@!", WS_CAPTION | WS_SYSMENU, 360, 61, true},
    {L"newissuewWin", L"Issue", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 413, 525, true},
};

// Style building blocks for the control table; the control test requires each control to carry at
// least these bits, so extra bits set by the control itself still pass.
constexpr LONG kChild = WS_CHILD | WS_VISIBLE;
constexpr LONG kField = kChild | WS_BORDER | WS_TABSTOP;
constexpr LONG kLabel = kChild | SS_SIMPLE;
constexpr LONG kPanel = kChild | WS_GROUP | WS_TABSTOP;
// BS_COMMANDLINK is a button type rather than a flag, so it is also compared exactly through
// BS_TYPEMASK.
constexpr LONG kLink = kChild | WS_TABSTOP | BS_COMMANDLINK | BS_TOP;
constexpr LONG kTextBox = kField | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
// The scroll bar bits here are stripped before comparison, so only the report view, border and tab
// stop bits are binding for list views.
constexpr LONG kList = kField | WS_VSCROLL | WS_HSCROLL | LVS_REPORT;
// The one extended style the control test compares: a control's WS_EX_CONTROLPARENT bit must equal
// its row's exStyle, so 0 in a row forbids it.
constexpr LONG kCp = WS_EX_CONTROLPARENT;

// One control: its window, id, parent (0: the window itself), class, text (null: not compared), style,
// extended style and place in its parent. (Fonts are checked inside a process of their own: Wine
// answers WM_GETFONT from another process with 0.)
struct ControlRow {
    const wchar_t* window;
    int id;
    int parent;
    const wchar_t* className;
    const wchar_t* text;
    LONG style;
    LONG exStyle;
    // Outer rectangle in the parent's client coordinates; a height of -1 turns off the height
    // check.
    int x, y, width, height;
};

// In creation order, which is the tab order within each parent.
const ControlRow kControls[] = {
    {L"MainWindowWin", 307, 0, L"Static", L"", kPanel, kCp, 1, 1, 721, 38},
    {L"MainWindowWin", 308, 307, L"Static", L"App", kLabel, kCp, 9, 11, 29, 15},
    {L"MainWindowWin", 309, 307, L"Static", L"Type", kLabel, kCp, 219, 11, 29, 15},
    {L"MainWindowWin", 310, 307, L"Static", L"Email", kLabel, kCp, 527, 11, 29, 15},
    {L"MainWindowWin", 311, 307, L"ComboBoxEx32", L"", kField | CBS_DROPDOWN, 0, 38, 9, 179, -1},
    {L"MainWindowWin", 312, 307, L"ComboBoxEx32", L"", kField | CBS_DROPDOWN, 0, 251, 9, 122, -1},
    {L"MainWindowWin", 313, 307, L"ComboBoxEx32", L"", kField | CBS_DROPDOWN, 0, 406, 9, 118, -1},
    {L"MainWindowWin", 314, 307, L"Edit", L"", kField | ES_AUTOHSCROLL, 0, 564, 9, 151, 20},
    {L"MainWindowWin", 315, 0, L"Static", L"State", kLabel, kCp, 376, 11, 29, 15},
    {L"MainWindowWin", 316, 0, L"Static", L"", kPanel, kCp, 1, 39, 514, 38},
    {L"MainWindowWin", 317, 316, L"SysDateTimePick32", nullptr, kField, 0, 61, 8, 123, 23},
    {L"MainWindowWin", 318, 316, L"SysDateTimePick32", nullptr, kField, 0, 236, 8, 123, 23},
    {L"MainWindowWin", 319, 316, L"Static", L"To Date", kLabel, kCp, 190, 11, 44, 15},
    {L"MainWindowWin", 320, 316, L"Static", L"From Date", kLabel, kCp, 4, 11, 57, 15},
    {L"MainWindowWin", 321, 316, L"Edit", L"", kField, 0, 395, 9, 116, 20},
    {L"MainWindowWin", 322, 316, L"Static", L"Tags", kLabel, kCp, 361, 12, 33, 15},
    {L"MainWindowWin", 323, 0, L"Button", L"Retrieve Issues ! ", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
     518, 40, 136, 37},
    {L"MainWindowWin", 324, 0, L"SysListView32", L"", kList, 0, 1, 78, 711, 321},
    {L"MainWindowWin", 325, 0, L"Button", L"Export", kChild | WS_TABSTOP, 0, 657, 40, 65, 37},

    {L"ConnectToServWin", 326, 0, L"Edit", nullptr, kField, 0, 58, 9, 132, 20},
    {L"ConnectToServWin", 327, 0, L"Edit", L"80", kField, 0, 197, 9, 51, 20},
    {L"ConnectToServWin", 328, 0, L"Edit", nullptr, kField | ES_PASSWORD, 0, 58, 32, 190, 20},
    {L"ConnectToServWin", 329, 0, L"Button", L"Connect", kField | BS_ICON | BS_BOTTOM, 0, 256, 8, 84, 45},
    {L"ConnectToServWin", 330, 0, L"Button", L"Donate ! ", kChild | WS_TABSTOP | BS_COMMANDLINK | BS_ICON, 0,
     3, 63, 340, 83},
    {L"ConnectToServWin", 331, 0, L"Static", L"Host", kLabel, kCp, 3, 13, 49, 15},
    {L"ConnectToServWin", 332, 0, L"Static", L"Password", kLabel, kCp, 3, 35, 55, 15},
    {L"ConnectToServWin", 333, 0, L"Static", L":", kLabel, kCp, 190, 12, 6, 15},

    {L"LoadingWinWin", 334, 0, L"Static", L"Retrieving records , please wait! ", kLabel, kCp, 31, 5, 168, 15},
    {L"LoadingWinWin", 335, 0, L"Static", L"", kChild | SS_ICON, kCp, 81, 23, 64, 64},

    {L"StartScreenWin", 336, 0, L"Button", L"Add / Remove Apps", kLink, 0, 6, 10, 184, 42},
    {L"StartScreenWin", 337, 0, L"Button", L"Retrieve Issues", kLink, 0, 6, 54, 184, 42},
    {L"StartScreenWin", 338, 0, L"Button", L"Exit", kLink, 0, 6, 146, 326, 42},
    {L"StartScreenWin", 339, 0, L"Static", L"", kChild | SS_ICON, kCp, 191, 10, 140, 130},
    {L"StartScreenWin", 340, 0, L"Button", L"Refresh", kLink, 0, 6, 98, 184, 42},

    {L"AddAppsWin", 341, 0, L"SysListView32", L"", kList | LVS_SINGLESEL, 0, 0, 0, 356, 229},
    {L"AddAppsWin", 342, 0, L"Button", L"OK", kChild | WS_TABSTOP | BS_ICON, 0, 1, 230, 34, 28},
    {L"AddAppsWin", 343, 0, L"Button", L"OK", kChild | WS_TABSTOP | BS_ICON, 0, 47, 230, 34, 28},

    {L"InputBoxWin", 344, 0, L"Edit", L"", kField | ES_AUTOHSCROLL, 0, 3, 6, 354, 20},
    {L"InputBoxWin", 345, 0, L"Button", L"OK", kChild | WS_TABSTOP, 0, 3, 31, 75, 25},
    {L"InputBoxWin", 346, 0, L"Button", L"Cancel", kChild | WS_TABSTOP, 0, 83, 31, 75, 25},

    {L"newissuewWin", 347, 0, L"Static", L"", kPanel, kCp, 2, 2, 409, 471},
    {L"newissuewWin", 348, 347, L"ComboBoxEx32", L"", kField | CBS_DROPDOWN, 0, 75, 9, 179, -1},
    {L"newissuewWin", 349, 347, L"ComboBoxEx32", nullptr, kField | CBS_DROPDOWN, 0, 75, 34, 179, -1},
    {L"newissuewWin", 350, 347, L"ComboBoxEx32", nullptr, kField | CBS_DROPDOWN, 0, 75, 59, 179, -1},
    {L"newissuewWin", 351, 347, L"Edit", L"", kField, 0, 75, 84, 243, 20},
    {L"newissuewWin", 352, 347, L"Edit", L"", kTextBox, 0, 75, 109, 243, 132},
    {L"newissuewWin", 353, 347, L"Edit", L"", kTextBox, 0, 75, 244, 243, 132},
    {L"newissuewWin", 354, 347, L"Edit", L"", kField, 0, 75, 379, 243, 20},
    {L"newissuewWin", 355, 347, L"Edit", L"", kField, 0, 75, 402, 243, 20},
    {L"newissuewWin", 356, 347, L"SysDateTimePick32", nullptr, kField, 0, 75, 425, 179, 23},
    {L"newissuewWin", 357, 347, L"Static", L"Issue type ", kLabel, kCp, 3, 39, 70, 15},
    {L"newissuewWin", 358, 347, L"Static", L"Title", kLabel, kCp, 3, 85, 70, 17},
    {L"newissuewWin", 359, 347, L"Static", L"Description", kLabel, kCp, 3, 113, 70, 17},
    {L"newissuewWin", 360, 347, L"Static", L"Info", kLabel, kCp, 3, 248, 70, 17},
    {L"newissuewWin", 361, 347, L"Static", L"Application", kLabel, kCp, 2, 11, 70, 15},
    {L"newissuewWin", 362, 347, L"Static", L"Email", kLabel, kCp, 3, 381, 62, 15},
    {L"newissuewWin", 363, 347, L"Static", L"Issue state", kLabel, kCp, 3, 62, 70, 15},
    {L"newissuewWin", 364, 347, L"Static", L"Date", kLabel, kCp, 3, 430, 62, 15},
    {L"newissuewWin", 365, 347, L"Static", L"Tags", kLabel, kCp, 3, 406, 30, 15},
    {L"newissuewWin", 366, 0, L"Button", L"Save", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 225, 477, 186,
     44},
};

// Controls that show an icon (buttons with BM_GETIMAGE, pictures with STM_GETIMAGE).
const int kIconButtons[] = {323, 325, 329, 330, 336, 337, 338, 340, 342, 343, 366};
const int kIconPictures[] = {335, 339};

// Adds nothing to KalmoRun: each test calls Start() itself, then reads the running program's
// windows.
class Startup : public KalmoRun {};

// Checks every row of kWindows against the live window: title, style, extended style, client size,
// owner, visibility and position on the screen.
TEST_F(Startup, BuildsEveryWindowHiddenCentredAndOwnedAsTheTableSays) {
    Start();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (const WindowRow& row : kWindows) {
        SCOPED_TRACE(Narrow(row.className));
        const HWND window = Window(row.className);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Text(window), row.title);
        EXPECT_EQ(Style(window) & ~(WS_VISIBLE | WS_CLIPSIBLINGS | WS_DISABLED), row.style);
        // Any extended style other than WS_EX_WINDOWEDGE fails here.
        EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
        const SIZE client = ClientSize(window);
        EXPECT_EQ(client.cx, row.width);
        EXPECT_EQ(client.cy, row.height);
        EXPECT_EQ(GetWindow(window, GW_OWNER), row.ownedByStartScreen ? start_ : nullptr);
        // Only the start screen may be visible after start-up; every other window, owned or not,
        // must exist yet stay hidden.
        EXPECT_EQ(IsWindowVisible(window) != 0, window == start_);
        // Centred on the screen, 100 pixels above its middle.
        const RECT outer = RectInParent(window);
        // Integer halving on both sides: on a 1024x768 screen, a frame 339 pixels wide must start
        // at 512 - 169 = 343.
        EXPECT_EQ(outer.left, screenWidth / 2 - (outer.right - outer.left) / 2);
        // The same rule vertically, lifted by 100: with a 768-pixel screen and a frame 230 pixels
        // high, the top must be 384 - 100 - 115 = 169.
        EXPECT_EQ(outer.top, screenHeight / 2 - 100 - (outer.bottom - outer.top) / 2);
    }
}

// Checks each row of kControls: id, class, text, style bits, WS_EX_CONTROLPARENT, parent and
// rectangle.
TEST_F(Startup, BuildsEveryControlWithItsClassTextStyleAndPlace) {
    Start();
    for (const ControlRow& row : kControls) {
        // The trace names the window and id, so a failure among the many rows points at its row.
        SCOPED_TRACE(Narrow(row.window) + " control " + std::to_string(row.id));
        const HWND top = Window(row.window);
        // Control searches all descendants of the top window, so controls inside panels are found
        // by id without naming the panel first.
        const HWND control = Control(top, row.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetDlgCtrlID(control), row.id);
        // The class comparison ignores letter case, so a row matches whatever case the system
        // reports for the class; the real name is printed on failure.
        EXPECT_EQ(_wcsicmp(ClassName(control).c_str(), row.className), 0) << Narrow(ClassName(control));
        // A null text in the row skips this check, as for the date pickers and the host and
        // password edits.
        if (row.text != nullptr) {
            EXPECT_EQ(Text(control), row.text);
        }
        const LONG style = Style(control);
        const LONG exStyle = GetWindowLongW(control, GWL_EXSTYLE);
        LONG wanted = row.style;
        // Edits and extended combo boxes take the border over (they drop WS_BORDER and draw it
        // themselves); list views show their scroll bars only when the rows need them.
        const std::wstring className = row.className;
        if (className == L"Edit" || className == L"ComboBoxEx32") wanted &= ~WS_BORDER;
        if (className == L"SysListView32") wanted &= ~(WS_VSCROLL | WS_HSCROLL);
        // A subset check: every wanted bit must be set and extra bits are allowed; the style is
        // printed in hex to show which bit is missing.
        EXPECT_EQ(style & wanted, wanted) << std::hex << style;
        if (className == L"Button") {
            // Button types are values, not flags, so the subset check above cannot tell them
            // apart: BS_PUSHBUTTON is 0 and passes for any button, so the masked type must match
            // exactly.
            EXPECT_EQ(style & BS_TYPEMASK, row.style & BS_TYPEMASK);
        }
        if (className == L"Static") {
            // Static types overlap the same way: SS_ICON (0x3) is a subset of SS_SIMPLE (0xB), so
            // only an exact masked comparison separates an icon picture from a simple label.
            EXPECT_EQ(style & SS_TYPEMASK, row.style & SS_TYPEMASK);
        }
        // This one bit is compared exactly: rows with kCp require it, rows with 0 forbid it, and
        // other extended bits are ignored.
        EXPECT_EQ(exStyle & WS_EX_CONTROLPARENT, row.exStyle);
        // Parent 0 means the top-level window itself; any other value is the id of a panel control
        // in that window.
        EXPECT_EQ(GetParent(control), row.parent == 0 ? top : Control(top, row.parent));
        const RECT place = RectInParent(control);
        // The place is in the parent's client coordinates, so a panel child's place is relative to
        // the panel, not to the window.
        EXPECT_EQ(place.left, row.x);
        EXPECT_EQ(place.top, row.y);
        EXPECT_EQ(place.right - place.left, row.width);
        // An extended combo box sizes itself to its edit field; its height is the drop-down's.
        if (row.height >= 0) {
            EXPECT_EQ(place.bottom - place.top, row.height);
        }
    }
}

// Groups the control table by window and parent, keeping table order, and requires each parent's
// direct children in Z order to be exactly that list, with none missing, added or swapped.
TEST_F(Startup, CreationOrderIsTheTabOrderOfEveryWindowAndPanel) {
    Start();
    std::map<std::pair<std::wstring, int>, std::vector<int>> expected;
    // The key is (window class, parent id), and parent 0 collects a window's own children; for
    // example, MainWindowWin with parent 316 gets 317, 318, 319, 320, 321 and 322 in that order.
    for (const ControlRow& row : kControls) expected[{row.window, row.parent}].push_back(row.id);
    for (const auto& [parent, ids] : expected) {
        SCOPED_TRACE(Narrow(parent.first) + " parent " + std::to_string(parent.second));
        const HWND top = Window(parent.first.c_str());
        std::vector<int> actual;
        // Only direct children are listed, so a panel's items are compared under the panel's key,
        // not under the window's.
        for (HWND child : Children(parent.second == 0 ? top : Control(top, parent.second))) {
            actual.push_back(GetDlgCtrlID(child));
        }
        EXPECT_EQ(actual, ids);
    }
}

// Checks that icon controls hold an icon, that exactly four buttons of this process have tooltips
// with the listed texts, and the donate button's note.
TEST_F(Startup, ButtonsAndPicturesShowIconsAndTooltipsServeTheirButtons) {
    Start();
    // The icon list does not say which window a button is in, so each id is looked for in every
    // window and must turn up at least once.
    for (const int id : kIconButtons) {
        bool found = false;
        for (const WindowRow& row : kWindows) {
            if (const HWND button = Control(Window(row.className), id)) {
                found = true;
                // BM_GETIMAGE with IMAGE_ICON returns the button's icon handle; 0 means no icon is
                // set.
                EXPECT_NE(Send(button, BM_GETIMAGE, IMAGE_ICON), 0) << "button " << id;
            }
        }
        EXPECT_TRUE(found) << id;
    }
    for (const int id : kIconPictures) {
        // Of the two picture ids, 335 is in the loading window and 339 in the start screen, as the
        // control table places them.
        const HWND picture = Control(Window(id == 335 ? L"LoadingWinWin" : L"StartScreenWin"), id);
        EXPECT_NE(Send(picture, STM_GETIMAGE, IMAGE_ICON), 0) << "picture " << id;
    }

    // One tooltip window per button, owned by the button's window, subclassing the button.
    const std::map<int, std::wstring> tips = {{329, L"Connect to kalmo#@!"},
                                              {330, L"Donate ! "},
                                              {342, L"Add an Application"},
                                              {343, L"Delete an Application"}};
    std::map<int, std::wstring> seen;
    std::vector<HWND> tipWindows;
    // EnumWindows visits the top-level windows of every process, tooltips included; the
    // captureless lambda converts to the callback type and collects handles through the LPARAM.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            if (ClassName(window) == TOOLTIPS_CLASSW)
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tipWindows));
    for (const HWND tip : tipWindows) {
        DWORD owner = 0;
        GetWindowThreadProcessId(tip, &owner);
        // Tooltips of other processes are skipped by comparing process ids.
        if (owner != pid()) continue;
        const std::vector<Tool> tools = Tools(tip);
        // Exactly one tool per tooltip window; a second tool on the same window fails here.
        ASSERT_EQ(tools.size(), 1u);
        const Tool& tool = tools.front();
        // TTF_IDISHWND makes the tool id the button's handle, which is why tool.id is used as an
        // HWND below; TTF_SUBCLASS lets the tooltip watch the button's mouse messages itself.
        EXPECT_EQ(tool.flags & (TTF_IDISHWND | TTF_SUBCLASS), static_cast<UINT>(TTF_IDISHWND | TTF_SUBCLASS));
        // Both the tooltip's owner and the tool's window must be the top-level window that holds
        // the button.
        EXPECT_EQ(GetWindow(tip, GW_OWNER), GetAncestor(tool.id, GA_ROOT));
        EXPECT_EQ(tool.window, GetAncestor(tool.id, GA_ROOT));
        EXPECT_NE(GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        // Keyed by the button's control id, so the result compares directly with tips.
        seen[GetDlgCtrlID(tool.id)] = tool.text;
    }
    // Map equality: no tooltip on any other button, none missing, and each text exact, trailing
    // spaces included.
    EXPECT_EQ(seen, tips);

    // The end of the expected note comes from an environment variable; when it is unset,
    // Environment returns an empty string and the expected text stops after "Email : ".
    const std::wstring note = ButtonNote(Control(connect_, kDonateButton));
    EXPECT_EQ(note, L"If you are satisfied with this program , please consider a donate ! Email : " +
                        Environment(L"KALMO_UI_CONTACT_EMAIL"));
}

// Checks the list views, combo boxes and date pickers as they are before any sign-in: shared image
// list, columns, empty rows, filled fixed boxes and default dates.
TEST_F(Startup, ListsComboBoxesAndDatePickersArePrepared) {
    Start();
    const HWND issues = Control(main_, kIssueList);
    const HWND appList = Control(apps_, kAppList);
    // The issue list's small image list is the one every other list and combo box checked here
    // must share.
    const auto images = Send(issues, LVM_GETIMAGELIST, LVSIL_SMALL);
    EXPECT_NE(images, 0);
    // Extended list styles are checked as a subset, so other extended styles may also be set.
    const LRESULT listStyles = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_FLATSB;
    for (const HWND list : {issues, appList}) {
        EXPECT_EQ(Send(list, LVM_GETEXTENDEDLISTVIEWSTYLE) & listStyles, listStyles);
        EXPECT_EQ(Send(list, LVM_GETIMAGELIST, LVSIL_SMALL), images) << "one image list for every control";
        EXPECT_EQ(ListRowCount(list), 0);
    }
    std::vector<std::wstring> titles;
    for (const ListColumn& column : ListColumns(issues)) {
        titles.push_back(column.title);
        EXPECT_EQ(column.width, 100);
        EXPECT_EQ(column.format & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
        // Column i must show sub-item i; for example, the third column, Title, has subItem 2.
        EXPECT_EQ(column.subItem, static_cast<int>(titles.size()) - 1);
    }
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"ID", L"Application", L"Title", L"Description", L"State",
                                                 L"Email", L"Tags", L"Date"}));
    titles.clear();
    for (const ListColumn& column : ListColumns(appList)) titles.push_back(column.title);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"ID", L"Application"}));

    // The filter boxes stay empty until the first sign-in attempt; the editor's fixed boxes are filled.
    const HWND editor = Window(L"newissuewWin");
    // The three filter boxes of the main window share the same image list and hold no items yet.
    for (const int id : {kAppFilterBox, kTypeFilterBox, kStateFilterBox}) {
        const HWND box = Control(main_, id);
        EXPECT_EQ(Send(box, CBEM_GETIMAGELIST), images);
        EXPECT_TRUE(ComboItems(box).empty());
    }
    const std::vector<ComboItem> types = ComboItems(Control(editor, 349));
    const std::vector<ComboItem> states = ComboItems(Control(editor, 350));
    // The counts are asserted first, so the indexed loops below cannot read past the vectors.
    ASSERT_EQ(types.size(), 4u);
    ASSERT_EQ(states.size(), 3u);
    const wchar_t* typeNames[] = {L"Bug", L"Suggestion", L"New Feature", L"Info"};
    const wchar_t* stateNames[] = {L"Unattended", L"Acknowledged ", L"Resolved"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(types[i].text, typeNames[i]);
        // Type i uses image i for both states, so Bug uses 0 and Info uses 3.
        EXPECT_EQ(types[i].image, i);
        EXPECT_EQ(types[i].selectedImage, i);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(states[i].text, stateNames[i]);
        // State images follow the four type images: Unattended is 4 and Resolved is 6.
        EXPECT_EQ(states[i].image, 4 + i);
        EXPECT_EQ(states[i].selectedImage, 4 + i);
    }
    // The first type and the first state are preselected.
    EXPECT_EQ(Send(Control(editor, 349), CB_GETCURSEL), 0);
    EXPECT_EQ(Send(Control(editor, 350), CB_GETCURSEL), 0);
    // The editor's application box must share the image list; its items are not checked here.
    EXPECT_EQ(Send(Control(editor, 348), CBEM_GETIMAGELIST), images);

    const std::optional<SYSTEMTIME> from = PickerTime(Control(main_, 317));
    const std::optional<SYSTEMTIME> to = PickerTime(Control(main_, 318));
    // Both pickers must hold a valid time; a picker without a set time makes PickerTime return
    // none.
    ASSERT_TRUE(from && to);
    EXPECT_EQ(
        std::make_tuple(from->wYear, from->wMonth, from->wDay, from->wHour, from->wMinute, from->wSecond),
        std::make_tuple(2000, 1, 1, 0, 0, 0));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Only the date of the to picker is compared with today's local date; its time of day is not
    // checked.
    EXPECT_EQ(std::make_tuple(to->wYear, to->wMonth, to->wDay),
              std::make_tuple(now.wYear, now.wMonth, now.wDay));
}

}  // namespace
}  // namespace kalmo::ui_test
