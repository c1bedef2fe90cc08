/*
 * Builds the main window from a table of control layouts, reads the filter row into an IssueFilter
 * and shows the record store in a virtual issue list. RetrieveIssues fills Records, and
 * ListStoredIssues then resets IssueRows to one entry per stored issue and sets only the row
 * count. The list later asks for each visible cell through LVN_GETDISPINFOW, which
 * AnswerCellRequest answers from Records through IssueRows. Deleting removes list rows and
 * IssueRows entries together, so row n of the list always maps through IssueRows[n]. Export runs a
 * fresh retrieval before it writes the store.
 */
#include "ui/main_window.h"

#include "tracker/export.h"
#include "tracker/issue_deletion.h"
#include "tracker/issue_listing.h"
#include "tracker/messages.h"
#include "tracker/retrieval.h"
#include "ui/control_helpers.h"
#include "ui/issue_editor.h"
#include "ui/loading_window.h"
#include "ui/program_state.h"
#include "ui/win_text.h"
#include "ui/window_framework.h"

#include <commctrl.h>

#include <algorithm>
#include <numeric>
#include <optional>

namespace kalmo::ui {
namespace {

// Told when the window is shown; on an Enter key release, Take decides whether a retrieval runs.
EnterRelease mainEnter;

// These are also the control ids of the retrieve button, the list and the export button, so their
// WM_COMMAND and WM_NOTIFY messages carry these values.
constexpr int kRetrieveCommand = 323;
constexpr int kIssueListId = 324;
constexpr int kExportCommand = 325;

// The filter texts are read up to this many code units.
constexpr size_t kFilterTextLimit = 199;

// Panels are static controls with WS_EX_CONTROLPARENT, so tab navigation enters the fields inside
// them.
constexpr DWORD kPanelStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_SIMPLE;
constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr DWORD kComboStyle = kFieldStyle | CBS_DROPDOWN;
constexpr DWORD kDateStyle = kFieldStyle | DTS_SHORTDATEFORMAT;

// The column order must follow IssueColumn, because AnswerCellRequest casts the subitem index
// straight to that type.
void PrepareIssueList(HWND list) {
    PrepareReportList(
        list, {L"ID", L"Application", L"Title", L"Description", L"State", L"Email", L"Tags", L"Date"});
}

// CreateControls reads these entries in order and looks up each parent through its pointer when
// the child is created, so a panel's entry must come before its children. Creation order is also
// the tab order.
const ControlLayout kControls[] = {
    {&FilterPanel, WS_EX_CONTROLPARENT, L"STATIC", L"", kPanelStyle, 1, 1, 721, 38, 307, nullptr, false,
     &ForwardPanelMessages},
    {&AppLabel, WS_EX_CONTROLPARENT, L"STATIC", L"App", kLabelStyle, 9, 11, 29, 15, 308, &FilterPanel, true,
     nullptr},
    {&TypeLabel, WS_EX_CONTROLPARENT, L"STATIC", L"Type", kLabelStyle, 219, 11, 29, 15, 309, &FilterPanel,
     true, nullptr},
    {&EmailLabel, WS_EX_CONTROLPARENT, L"STATIC", L"Email", kLabelStyle, 527, 11, 29, 15, 310, &FilterPanel,
     true, nullptr},
    {&AppFilterBox, 0, WC_COMBOBOXEXW, L"", kComboStyle, 38, 9, 179, 200, 311, &FilterPanel, true,
     &AttachImageListToCombo},
    {&TypeFilterBox, 0, WC_COMBOBOXEXW, L"", kComboStyle, 251, 9, 122, 200, 312, &FilterPanel, true,
     &AttachImageListToCombo},
    {&StateFilterBox, 0, WC_COMBOBOXEXW, L"", kComboStyle, 406, 9, 118, 200, 313, &FilterPanel, true,
     &AttachImageListToCombo},
    {&EmailFilterEdit, 0, L"EDIT", L"", kFieldStyle | ES_AUTOHSCROLL, 564, 9, 151, 20, 314, &FilterPanel,
     true, nullptr},
    // A child of the window itself, at window coordinates, although it sits in the filter row.
    {&StateLabel, WS_EX_CONTROLPARENT, L"STATIC", L"State", kLabelStyle, 376, 11, 29, 15, 315, nullptr, true,
     nullptr},
    {&DatePanel, WS_EX_CONTROLPARENT, L"STATIC", L"", kPanelStyle, 1, 39, 514, 38, 316, nullptr, false,
     &ForwardPanelMessages},
    {&FromDatePicker, 0, DATETIMEPICK_CLASSW, L"", kDateStyle, 61, 8, 123, 23, 317, &DatePanel, true,
     nullptr},
    {&ToDatePicker, 0, DATETIMEPICK_CLASSW, L"", kDateStyle, 236, 8, 123, 23, 318, &DatePanel, true, nullptr},
    {&ToDateLabel, WS_EX_CONTROLPARENT, L"STATIC", L"To Date", kLabelStyle, 190, 11, 44, 15, 319, &DatePanel,
     true, nullptr},
    {&FromDateLabel, WS_EX_CONTROLPARENT, L"STATIC", L"From Date", kLabelStyle, 4, 11, 57, 15, 320,
     &DatePanel, true, nullptr},
    {&TagsFilterEdit, 0, L"EDIT", L"", kFieldStyle, 395, 9, 116, 20, 321, &DatePanel, true, nullptr},
    {&TagsLabel, WS_EX_CONTROLPARENT, L"STATIC", L"Tags", kLabelStyle, 361, 12, 33, 15, 322, &DatePanel, true,
     nullptr},
    {&RetrieveButton, 0, L"BUTTON", L"Retrieve Issues ! ",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 518, 40, 136, 37, kRetrieveCommand, nullptr, true,
     [](HWND button) { SetButtonIcon(button, 201, 32, 32); }},
    // Virtual (owner data): a hundred thousand rows are listed in milliseconds, where inserting them
    // one by one takes seconds even with redrawing off.
    {&IssueList, 0, WC_LISTVIEWW, L"", kFieldStyle | WS_VSCROLL | WS_HSCROLL | LVS_REPORT | LVS_OWNERDATA, 1,
     78, 711, 321, kIssueListId, nullptr, true, &PrepareIssueList},
    {&ExportButton, 0, L"BUTTON", L"Export", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 657, 40, 65, 37,
     kExportCommand, nullptr, true, [](HWND button) { SetButtonIcon(button, 218, 0, 0); }},
};

// The view is copied into a WideText so that the call receives a terminated string.
void ShowPlainMessage(WideView text) {
    ShowMessageBox(MainWindow, Win(WideText(text)), Win(WideText(kPlainMessageTitle)), MB_OK);
}

// The index is CB_ERR (-1) when nothing is selected; the count travels with it.
FilterChoice ReadChoice(HWND box) {
    return FilterChoice{static_cast<int32_t>(SendMessageW(box, CB_GETCURSEL, 0, 0)),
                        static_cast<int32_t>(SendMessageW(box, CB_GETCOUNT, 0, 0))};
}

// For example, a 250-unit email filter keeps its first 199 units.
WideText ReadFilterText(HWND edit) {
    WideText text = ControlText(edit);
    if (text.size() > kFilterTextLimit) text.resize(kFilterTextLimit);
    return text;
}

// The picker's date; its time of day does not take part in the filter.
FilterDate ReadDate(HWND picker) {
    // Zero-initialised, so any field the picker does not fill reads as zero.
    SYSTEMTIME time{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return FilterDate{time.wYear, time.wMonth, time.wDay};
}

// Read before the loading window appears, while the fields still hold what the user typed.
IssueFilter ReadIssueFilter() {
    IssueFilter filter;
    filter.app = ReadChoice(AppFilterBox);
    filter.type = ReadChoice(TypeFilterBox);
    filter.state = ReadChoice(StateFilterBox);
    filter.email = ReadFilterText(EmailFilterEdit);
    filter.tags = ReadFilterText(TagsFilterEdit);
    filter.from = ReadDate(FromDatePicker);
    filter.to = ReadDate(ToDatePicker);
    return filter;
}

// One row per issue of the store, in store order.
void ListStoredIssues() {
    // For example, 3 stored issues give IssueRows {0, 1, 2} and an item count of 3; no text is
    // stored in the list itself.
    SendMessageW(IssueList, LVM_DELETEALLITEMS, 0, 0);
    IssueRows.resize(Records.issues.size());
    std::iota(IssueRows.begin(), IssueRows.end(), size_t{0});
    SendMessageW(IssueList, LVM_SETITEMCOUNT, IssueRows.size(), 0);
}

// The text and image of one cell the list is about to show or was asked for.
void AnswerCellRequest(LVITEMW& item) {
    // Each check returns early and leaves the item as the list passed it. The last check covers an
    // IssueRows entry that points past the store.
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= IssueRows.size()) return;
    if (item.iSubItem < 0 || static_cast<size_t>(item.iSubItem) >= kIssueColumnCount) return;
    const size_t index = IssueRows[static_cast<size_t>(item.iItem)];
    if (index >= Records.issues.size()) return;
    const ListCell cell = IssueCell(Records.issues[index], static_cast<IssueColumn>(item.iSubItem));
    if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
        // At most cchTextMax - 1 units are copied, leaving room for the end: with cchTextMax 260,
        // a 300-unit text keeps 259.
        const size_t count = std::min(cell.text.size(), static_cast<size_t>(item.cchTextMax) - 1);
        std::copy_n(cell.text.data(), count, item.pszText);
        item.pszText[count] = L'\0';
    }
    if ((item.mask & LVIF_IMAGE) != 0) item.iImage = cell.image;
}

void OnListNotice(const NMHDR& notice, LPARAM lParam) {
    // Notices from other controls, including the panels' children, are ignored here.
    if (notice.hwndFrom != IssueList) return;
    if (notice.code == LVN_GETDISPINFOW) AnswerCellRequest(reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
}

// Each LVM_GETNEXTITEM call searches after the row it is given, starting from -1. With rows 2 and
// 5 selected, the calls return 2, then 5, then -1, giving {2, 5} in ascending order.
std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int row = -1;;) {
        row = static_cast<int>(
            SendMessageW(IssueList, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        if (row < 0) return rows;
        rows.push_back(row);
    }
}

std::optional<WideText> AskExportPath() {
    // Zeroed, so the dialog opens with an empty name.
    char16_t file[MAX_PATH] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = MainWindow;
    // Description and pattern pairs end in a double terminator; the literal supplies the second
    // one.
    dialog.lpstrFilter = L"Delimeter seperated values file (*.csv)\0*.csv\0";
    dialog.nFilterIndex = 0;
    dialog.lpstrFile = WinBuffer(file);
    dialog.nMaxFile = MAX_PATH;
    // Appended when the user types a name without an extension.
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    // A false result means cancel or failure, and both give no path.
    if (!ShowSaveDialog(&dialog)) return std::nullopt;
    return WideText(file);
}

// Receives the popup menu items as well as the two buttons of this window; any other id is
// ignored.
void OnCommand(int id) {
    switch (id) {
        case kNewIssueCommand:
            OpenNewIssue();
            return;
        case kEditIssueCommand:
            OpenSelectedIssue();
            return;
        case kDeleteIssuesCommand:
            DeleteSelectedIssues();
            return;
        case kRetrieveCommand:
            RetrieveIssues();
            return;
        case kExportCommand:
            ExportIssuesToChosenFile();
            return;
        default:
            return;
    }
}

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // This window does not reach SkeletonProcedure's WM_CREATE, so it fits its client area
            // and clears the store itself.
            FitClientArea(window);
            Records.apps.clear();
            Records.issues.clear();
            return 0;
        // The low and high words are the new client width and height. A 723 × 403 client gives a
        // 721 × 323 list below the 78-pixel filter rows.
        case WM_SIZE:
            // The list follows the window; the filter rows above it keep their size.
            SetWindowPos(IssueList, nullptr, 0, 0, LOWORD(lParam) - 2, HIWORD(lParam) - 80,
                         SWP_NOMOVE | SWP_NOZORDER);
            return 0;
        case WM_SHOWWINDOW:
            // The start screen is hidden only when this window is shown, not when it is hidden.
            if (wParam == TRUE) {
                mainEnter.Shown();
                ShowWindow(StartScreen, SW_HIDE);
            }
            return 0;
        // The window is only hidden, so its controls and list survive for the next visit from the
        // start screen.
        case WM_CLOSE:
            ShowWindow(window, SW_HIDE);
            ShowWindow(StartScreen, SW_SHOW);
            return 0;
        case WM_NOTIFY: {
            const auto& notice = *reinterpret_cast<const NMHDR*>(lParam);
            // A double click on the list opens the selected issue, and every other notice goes to
            // OnListNotice.
            if (notice.code == static_cast<UINT>(NM_DBLCLK) && wParam == kIssueListId) {
                OpenSelectedIssue();
            } else {
                OnListNotice(notice, lParam);
            }
            return 0;
        }
        case WM_KEYUP:
            if (wParam == VK_RETURN && mainEnter.Take()) RetrieveIssues();
            return 0;
        case WM_COMMAND:
            OnCommand(CommandId(wParam));
            return 0;
        case WM_DESTROY:
        // These are swallowed and never reach DefWindowProcW.
        case WM_HSCROLL:
        case WM_VSCROLL:
            return 0;
        default:
            // Activation, colour requests and context menus are handled in SkeletonProcedure,
            // which keeps ActiveTopWindow in step for dialog keys.
            return SkeletonProcedure(window, message, wParam, lParam, {});
    }
}

void SetDatePicker(HWND picker, const SYSTEMTIME& time) {
    // GDT_VALID sets the picker to the given date instead of clearing it.
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

}  // namespace

void CreateMainWindow() {
    // Created before the start screen, so this window has no owner.
    MainWindow =
        CreateTopWindow({L"MainWindowWin", L"Kalmo#@!", WS_OVERLAPPEDWINDOW, 723, 403, RGB(215, 244, 241)},
                        &MainWindowProcedure);
    BuildImageList();
    CreateControls(MainWindow, kControls);
}

void SetInitialDateRange() {
    SYSTEMTIME from{};
    from.wYear = 2000;
    from.wMonth = 1;
    from.wDay = 1;
    SetDatePicker(FromDatePicker, from);
    SYSTEMTIME now{};
    // Local time, so the end date is the user's today.
    GetLocalTime(&now);
    SetDatePicker(ToDatePicker, now);
}

WideText RowIdText(int row) {
    // The buffer holds 99 code units and the end.
    char16_t text[100] = {};
    // On an owner-data list this request is answered through LVN_GETDISPINFOW by
    // AnswerCellRequest, so the text comes from the store. For an out-of-range row the buffer
    // stays zeroed and the result is empty.
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = 0;
    item.pszText = WinBuffer(text);
    item.cchTextMax = 100;
    SendMessageW(IssueList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return WideText(text);
}

void RetrieveIssues() {
    const IssueFilter filter = ReadIssueFilter();
    ShowLoadingWindow();
    // The loading window is hidden whatever the status, and the title shows the store's count even
    // after a failure.
    const RequestStatus status = FetchIssues(Records, filter, Records.apps, Settings);
    HideLoadingWindow();
    SetControlText(MainWindow, RecordsTitle(Records.issues.size()));
    // The rows follow the store before any message: the list repaints while the box is up, and its
    // rows must not point into a list that the reply replaced.
    ListStoredIssues();
    if (status != RequestStatus::RequestOk) ShowPlainMessage(RetrievalMessage(status));
}

void DeleteSelectedIssues() {
    const int answer = ShowMessageBox(MainWindow, Win(WideText(kConfirmIssueDeletionMessage)),
                                      Win(WideText(kDeletionTitle)), MB_OKCANCEL | MB_ICONWARNING);
    // Nothing is deleted unless OK is pressed; an empty selection returns only after the question.
    if (answer != IDOK) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    std::vector<int32_t> ids;
    ids.reserve(rows.size());
    // The IDs come from the first column's text, and the i-th id belongs to rows[i];
    // outcome.deleted is read with the same i.
    for (const int row : rows) ids.push_back(TextToInt(RowIdText(row)));
    const DeletionOutcome outcome = DeleteIssues(ids, Settings);
    // Only the rows whose delete ran go, from the bottom up so that the others keep their indexes; the
    // list moves the selection of the rows that stay along with them.
    std::vector<bool> gone(IssueRows.size(), false);
    // Rows ascend, so deleting from the end keeps lower indexes valid. With {2, 5}, row 5 goes
    // first; deleting 2 first would move 5 to 4.
    for (size_t i = rows.size(); i-- > 0;) {
        if (!outcome.deleted[i]) continue;
        SendMessageW(IssueList, LVM_DELETEITEM, static_cast<WPARAM>(rows[i]), 0);
        gone[static_cast<size_t>(rows[i])] = true;
    }
    size_t row = 0;
    // The counter walks IssueRows in order: {0..6} with rows 2 and 5 gone becomes {0, 1, 3, 4, 6}.
    std::erase_if(IssueRows, [&](size_t) { return gone[row++]; });
    if (!outcome.message.empty()) ShowPlainMessage(outcome.message);
}

void ExportIssuesToChosenFile() {
    // The export always follows a fresh retrieval, even if the dialog is then cancelled.
    RetrieveIssues();
    const std::optional<WideText> path = AskExportPath();
    if (!path) return;
    if (!ExportIssues(*path, Records)) ShowPlainMessage(kExportFailedMessage);
}

}  // namespace kalmo::ui
