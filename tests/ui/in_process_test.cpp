// Inside the test process, which carries the program's resources: the shared image list, what the
// control helpers put into real controls, the fonts of the windows' controls (Wine does not answer
// WM_GETFONT from another process), the painting of the loading window and the donation address rule.
#include "ui/apps_window.h"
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

#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kalmo::ui {
namespace {

// The image resources behind the indexes 0 to 9 of the shared list.
constexpr std::array<int, 10> kImageIcons = {203, 204, 205, 206, 207, 208, 209, 214, 215, 216};

// 16 × 16 pixels drawn on white.
using Pixels = std::array<uint32_t, 16 * 16>;

// Draws into a 16 × 16, 32-bit bitmap that is first filled white, then copies the pixels out, so
// an icon and an image-list entry can be compared pixel by pixel whatever they draw over.
template <typename Draw>
Pixels Render(Draw draw) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 16;
    // A negative height makes the bitmap top-down, so pixel 0 is the top-left corner, the same in
    // every render.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, 16, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    // GDI may batch drawing calls, so they are flushed before the bits are read straight from
    // memory.
    GdiFlush();
    Pixels pixels{};
    // The pixels are copied out while the bitmap still exists; the section's memory goes away with
    // DeleteObject below.
    std::copy_n(static_cast<const uint32_t*>(bits), pixels.size(), pixels.begin());
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Sums the absolute differences of the three low bytes of each pixel (blue, green, red in a 32-bit
// DIB) and ignores the top byte. For example, white 0x00FFFFFF against red 0x00FF0000 adds 0 + 255
// + 255 = 510. The largest total, 256 × 3 × 255 = 195840, fits in an int.
int Distance(const Pixels& a, const Pixels& b) {
    int sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            sum +=
                std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
        }
    }
    return sum;
}

// Loads the icon resource with that id from the running module at 16 × 16 and renders it on white,
// the same way the image-list entries are rendered.
Pixels IconPixels(int id) {
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    const Pixels pixels = Render([&](HDC dc) { DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL); });
    DestroyIcon(icon);
    return pixels;
}

// Builds the shared list, checks it holds ten 16 × 16 images, and then checks that each image is
// nearer to its own icon than to the other nine. A swapped or wrong image therefore fails, and
// exact pixel equality is not required.
TEST(ImageList, HoldsTheTenIconsInIndexOrder) {
    InitCommonControls();
    BuildImageList();
    ASSERT_NE(ImageList1, nullptr);
    ASSERT_EQ(ImageList_GetImageCount(ImageList1), 10);
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(ImageList1, &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    std::vector<Pixels> icons;
    for (const int id : kImageIcons) icons.push_back(IconPixels(id));
    // Each image looks most like the icon of its index.
    for (int index = 0; index < 10; ++index) {
        const Pixels image = Render([&](HDC dc) { ImageList_Draw(ImageList1, index, dc, 0, 0, ILD_NORMAL); });
        int nearest = 0;
        // The comparison is strict, so a tie keeps the lower index.
        for (int other = 1; other < 10; ++other) {
            if (Distance(image, icons[other]) < Distance(image, icons[nearest])) nearest = other;
        }
        // Resource ids are compared rather than indexes, so a failure shows which icon the image
        // looked like.
        EXPECT_EQ(kImageIcons[nearest], kImageIcons[index]) << "image " << index;
    }
}

// A plain top-level window holding the controls of one test.
class Controls : public ::testing::Test {
protected:
    // The image list is global and shared with the other tests, so it is built only when no
    // earlier test has built it. The parent is a STATIC-class window that is never shown.
    void SetUp() override {
        InitCommonControls();
        if (ImageList1 == nullptr) BuildImageList();
        parent_ = CreateWindowExW(0, L"STATIC", L"helpers", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr) << "no window: is DISPLAY set to a running X server?";
    }
    void TearDown() override { DestroyWindow(parent_); }

    // Creates a visible 300 × 200 child of the test window; the caller adds the control's own
    // style bits.
    HWND Child(const wchar_t* className, DWORD style) const {
        return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 200, parent_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    HWND parent_ = nullptr;
};

// One ComboBoxEx item as read back: its text, its image and selected-image indexes in the shared
// list, and its indent.
struct ComboEntry {
    std::wstring text;
    int image;
    int selectedImage;
    int indent;
};

// Reads text, both images and the indent in a single CBEM_GETITEMW. Text longer than 63 characters
// is cut to fit the buffer.
ComboEntry ComboItemAt(HWND combo, int index) {
    wchar_t text[64] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return ComboEntry{text, item.iImage, item.iSelectedImage, item.iIndent};
}

TEST_F(Controls, ComboItemsAreAppendedWithTheirImagesAndCleared) {
    const HWND combo = Child(WC_COMBOBOXEXW, CBS_DROPDOWN);
    ASSERT_NE(combo, nullptr);
    ClearCombo(combo);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);

    // The names cover an empty string, non-ASCII text, a quote, a backslash and a percent sign.
    // The test checks that each one comes back unchanged.
    const std::u16string names[] = {u"Notes", u"", u"Café 日本", u"O'Brien\\Tools 100%", u"All"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(AddComboItem(combo, names[i], i == 4 ? 8 : 7, i == 4 ? 8 : 7, 0), i);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) {
        const ComboEntry entry = ComboItemAt(combo, i);
        // The expected text widens each UTF-16 unit to a wchar_t, which is 16 bits on Windows, so
        // every unit maps one to one.
        EXPECT_EQ(entry.text, std::wstring(names[i].begin(), names[i].end()));
        EXPECT_EQ(entry.image, i == 4 ? 8 : 7);
        EXPECT_EQ(entry.selectedImage, i == 4 ? 8 : 7);
        EXPECT_EQ(entry.indent, 0);
    }
    ClearCombo(combo);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

// LVM_GETITEMTEXTW takes the row from wParam and the column from iSubItem. Up to 127 characters
// are read.
std::wstring Cell(HWND list, int row, int column) {
    wchar_t text[128] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

int CellImage(HWND list, int row, int column) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

TEST_F(Controls, ListRowsGoWhereAskedAndCellsTakeTextAndImage) {
    const HWND list = Child(WC_LISTVIEWW, LVS_REPORT);
    ASSERT_NE(list, nullptr);
    // Sub-item images are kept only with LVS_EX_SUBITEMIMAGES, so without it the image check on
    // column 1 below would not see 7.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_SUBITEMIMAGES);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ImageList1));
    // Three report columns are inserted, 80 pixels wide each, so rows have sub-items 1 and 2 to
    // set.
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = 80;
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }

    // The first row goes in at index 0 and the call returns that index.
    EXPECT_EQ(InsertListItem(list, 0, u"12", 9), 0);
    // Inserting at the top puts the new row first.
    EXPECT_EQ(InsertListItem(list, 0, u"", 9), 0);
    EXPECT_EQ(Cell(list, 0, 0), L"");
    EXPECT_EQ(Cell(list, 1, 0), L"12");
    // An index past the end appends.
    EXPECT_EQ(InsertListItem(list, 7, u"13", 9), 2);
    // Row 1 is the first row inserted ("12"), pushed down by the insert at the top, and still
    // shows image 9.
    EXPECT_EQ(CellImage(list, 1, 0), 9);

    EXPECT_TRUE(SetListSubItem(list, 1, 1, u"Café 日本", 7));
    // This cell is given image -1; only its text is checked.
    EXPECT_TRUE(SetListSubItem(list, 1, 2, u"plain", -1));
    EXPECT_EQ(Cell(list, 1, 1), L"Café 日本");
    EXPECT_EQ(CellImage(list, 1, 1), 7);
    EXPECT_EQ(Cell(list, 1, 2), L"plain");
    // There is no row 5, so setting a cell in it reports failure.
    EXPECT_FALSE(SetListSubItem(list, 5, 1, u"no such row", 7));
}

// Every window of the program, built in this process in start-up order.
class ProgramWindows : public ::testing::Test {
protected:
    // The windows are built once for the whole suite, so every test here shares them. Each test
    // hides again whatever it showed.
    static void SetUpTestSuite() { BuildProgramWindows(); }
    static void TearDownTestSuite() {
        // The start screen takes the windows it owns along.
        for (HWND window : {MainWindow, ConnectWindow, LoadingWindow, StartScreen}) DestroyWindow(window);
    }
};

// Walks the child windows breadth first, going inside the panel ids, and checks each control's
// font. WM_GETFONT answers 0 for a control left on the system font.
TEST_F(ProgramWindows, EveryControlButPanelsAndPicturesCarriesTheStockGuiFont) {
    const auto stockFont = reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
    // Panels are the ids whose own children are walked as well. withoutFont holds those panels
    // plus 335 and 339, which must carry no font.
    const std::set<int> panels = {307, 316, 347};
    const std::set<int> withoutFont = {307, 316, 347, 335, 339};
    std::set<int> seen;
    for (const HWND window :
         {MainWindow, ConnectWindow, LoadingWindow, StartScreen, AppsWindow, InputBox, IssueEditor}) {
        std::vector<HWND> parents = {window};
        // The loop indexes the vector rather than iterating it, because push_back can reallocate
        // while children are being added.
        for (size_t i = 0; i < parents.size(); ++i) {
            for (HWND child = GetWindow(parents[i], GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                const int id = GetDlgCtrlID(child);
                seen.insert(id);
                if (panels.contains(id)) parents.push_back(child);
                const LRESULT font = SendMessageW(child, WM_GETFONT, 0, 0);
                EXPECT_EQ(font, withoutFont.contains(id) ? 0 : stockFont) << "control " << id;
            }
        }
    }
    // Every id from 307 to 366 is a control (301-305 are menu commands).
    EXPECT_EQ(seen.size(), 60u);
    EXPECT_EQ(*seen.begin(), 307);
    EXPECT_EQ(*seen.rbegin(), 366);
}

// Nothing is left to paint when the call returns: the request that follows blocks the thread.
bool FullyPainted(HWND window) {
    // With a null rectangle, GetUpdateRect only reports whether any part of the window still waits
    // to be painted.
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    // Only the direct children are checked, not their descendants.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetUpdateRect(child, nullptr, FALSE)) return false;
    }
    return true;
}

TEST_F(ProgramWindows, LoadingWindowIsPaintedAsSoonAsItShows) {
    // The test expects the loading window to start hidden, as BuildProgramWindows leaves it.
    ASSERT_FALSE(IsWindowVisible(LoadingWindow));
    ShowLoadingWindow();
    EXPECT_TRUE(IsWindowVisible(LoadingWindow));
    EXPECT_TRUE(FullyPainted(LoadingWindow));
    HideLoadingWindow();
    EXPECT_FALSE(IsWindowVisible(LoadingWindow));
    // A plain show leaves the painting to the message loop, which a blocked thread does not run.
    ShowWindow(LoadingWindow, SW_SHOW);
    // The test thread runs no message loop, so after a plain show the window stays invalid.
    EXPECT_FALSE(FullyPainted(LoadingWindow));
    HideLoadingWindow();
}

// Reads at most 255 characters; longer text is cut.
std::wstring TextOf(HWND control) {
    wchar_t text[256] = {};
    GetWindowTextW(control, text, 256);
    return text;
}

// If the picker fails to return a date, the zeroed SYSTEMTIME is returned.
SYSTEMTIME PickerDate(HWND picker) {
    SYSTEMTIME time{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return time;
}

// Showing the editor fills it from CurrentIssue and Records.apps, both globals. The test sets
// them, shows the window, checks it and hides it again, three times over.
TEST_F(ProgramWindows, EditorShowsTheIssueBeingChangedOrAnEmptyFormForANewOne) {
    FillEditorChoiceBoxes();
    // Two applications with ids 3 and 5; the issue below belongs to id 5.
    Records.apps = {AppRecord{3, u"Notes"}, AppRecord{5, u"Café 日本"}};
    IssueRecord issue;
    issue.id = 12;
    issue.appId = 5;
    issue.appName = u"Café 日本";
    issue.type = 2;
    issue.state = 1;
    issue.title = u"Title";
    issue.description = u"line one\r\nline two";
    issue.info = u"info";
    issue.email = u"a@example.org";
    issue.tags = u"ui,save";
    issue.year = 2015;
    issue.month = 3;
    issue.day = 7;
    issue.hour = 9;
    issue.minute = 5;
    // CurrentIssue points at this local, so it is set back to nullptr later in the test, before
    // the local goes out of scope.
    CurrentIssue = &issue;
    ShowWindow(IssueEditor, SW_SHOW);
    // Only the issue's own application, chosen and locked.
    ASSERT_EQ(SendMessageW(EditorAppBox, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(ComboItemAt(EditorAppBox, 0).text, L"Café 日本");
    EXPECT_EQ(SendMessageW(EditorAppBox, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(EditorAppBox));
    EXPECT_EQ(SendMessageW(EditorTypeBox, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(EditorStateBox, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(TitleEdit), L"Title");
    EXPECT_EQ(TextOf(DescriptionEdit), L"line one\r\nline two");
    EXPECT_EQ(TextOf(InfoEdit), L"info");
    EXPECT_EQ(TextOf(EditorEmailEdit), L"a@example.org");
    EXPECT_EQ(TextOf(EditorTagsEdit), L"ui,save");
    // The picker shows the date and keeps the time of day, which a save then keeps too.
    const SYSTEMTIME date = PickerDate(IssueDatePicker);
    EXPECT_EQ(std::make_tuple(date.wYear, date.wMonth, date.wDay, date.wHour, date.wMinute),
              std::make_tuple(2015, 3, 7, 9, 5));
    ShowWindow(IssueEditor, SW_HIDE);

    // A type or state outside the boxes' items leaves that box without a choice.
    issue.type = 9;
    issue.state = 7;
    ShowWindow(IssueEditor, SW_SHOW);
    EXPECT_EQ(SendMessageW(EditorTypeBox, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(EditorStateBox, CB_GETCURSEL, 0, 0), CB_ERR);
    ShowWindow(IssueEditor, SW_HIDE);

    // A new issue after that: every application again, the first chosen, the rest reset.
    CurrentIssue = nullptr;
    ShowWindow(IssueEditor, SW_SHOW);
    ASSERT_EQ(SendMessageW(EditorAppBox, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ComboItemAt(EditorAppBox, 0).text, L"Notes");
    // In the full list, each application item carries kAppImage.
    EXPECT_EQ(ComboItemAt(EditorAppBox, 1).image, kAppImage);
    EXPECT_EQ(SendMessageW(EditorAppBox, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(EditorAppBox));
    EXPECT_EQ(SendMessageW(EditorTypeBox, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(EditorStateBox, CB_GETCURSEL, 0, 0), 0);
    for (HWND edit : {TitleEdit, DescriptionEdit, InfoEdit, EditorEmailEdit, EditorTagsEdit}) {
        EXPECT_EQ(TextOf(edit), L"");
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const SYSTEMTIME today = PickerDate(IssueDatePicker);
    EXPECT_EQ(std::make_tuple(today.wYear, today.wMonth, today.wDay),
              std::make_tuple(now.wYear, now.wMonth, now.wDay));
    ShowWindow(IssueEditor, SW_HIDE);
    // The store is emptied so the tests that follow do not see these applications.
    Records = RecordStore{};
}

TEST(DonationAddress, OnlyWebAddressesAreOpened) {
    const struct {
        const char16_t* address;
        bool opened;
    } cases[] = {
        {u"https://example.org/donate", true},
        {u"http://example.org", true},
        {u"file:///C:/Windows/system32/calc.exe", false},
        {u"C:\\Windows\\system32\\calc.exe", false},
        {u"javascript:alert(1)", false},
        {u"https:example.org", false},
        {u" https://example.org", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebAddress(c.address), c.opened) << std::string(c.address, c.address + 5);
    }
}

}  // namespace
}  // namespace kalmo::ui
