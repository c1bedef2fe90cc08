/*
 * Creates and runs the window for adding, deleting and renaming applications: a report list of id
 * and name, plus add and delete icon buttons. Commands go through OnCommand to the three actions.
 * Each action asks the server through AddApp, DeleteApp or RenameApp with the shared Settings,
 * then changes its list row itself instead of reloading. Showing the window refills the list from
 * Records and disables the start screen until the window is closed.
 */
#include "ui/apps_window.h"

#include "tracker/app_management.h"
#include "tracker/messages.h"
#include "ui/control_helpers.h"
#include "ui/input_box.h"
#include "ui/listing.h"
#include "ui/program_state.h"
#include "ui/win_text.h"
#include "ui/window_framework.h"

#include <commctrl.h>

#include <vector>

namespace kalmo::ui {
namespace {

constexpr int kAddAppCommand = 342;
constexpr int kDeleteAppCommand = 343;
constexpr int kNameColumn = 1;

constexpr DWORD kIconButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON;

const ControlLayout kControls[] = {
    {&AppList, 0, WC_LISTVIEWW, L"",
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 0,
     0, 356, 229, 341, nullptr, true,
     [](HWND list) {
         PrepareReportList(list, {L"ID", L"Application"});
     }},
    {&AddAppButton, 0, L"BUTTON", L"OK", kIconButtonStyle, 1, 230, 34, 28, kAddAppCommand, nullptr, true,
     [](HWND button) {
         SetButtonIcon(button, 212, 0, 0);
         AddAppTip = AttachTooltip(button, L"Add an Application");
     }},
    {&DeleteAppButton, 0, L"BUTTON", L"OK", kIconButtonStyle, 47, 230, 34, 28, kDeleteAppCommand, nullptr,
     true,
     [](HWND button) {
         SetButtonIcon(button, 213, 0, 0);
         DeleteAppTip = AttachTooltip(button, L"Delete an Application");
     }},
};

int SelectedRow() {
    // Starting from -1 searches from the first row; the result is the selected row or -1, and
    // LVS_SINGLESEL keeps the selection to at most one row.
    return static_cast<int>(SendMessageW(AppList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The whole "Application" cell of a row: a name cut short would delete or rename nothing, or another
// application.
WideText RowName(int row) {
    // Doubles the buffer until the text fits: a 300-character name comes back cut at 255 in 256
    // units, then fits in 512.
    for (size_t capacity = 256;; capacity *= 2) {
        std::vector<wchar_t> buffer(capacity, L'\0');
        LVITEMW item{};
        item.iSubItem = kNameColumn;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(capacity);
        const auto length = static_cast<size_t>(SendMessageW(
            AppList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        // The message returns the number of characters copied; a length of capacity - 1 may mean
        // the text was cut, so the loop tries a larger buffer.
        if (length + 1 < capacity) return WideText(reinterpret_cast<const char16_t*>(buffer.data()), length);
    }
}

void ShowFailure(WideView message) {
    ShowMessageBox(nullptr, Win(WideText(message)), Win(WideText(kPlainMessageTitle)), MB_OK);
}

void AddApplication() {
    // The edit keeps the text of the previous run.
    RunInputBox(AppsWindow);
    // Cancel (no result) or an empty name adds nothing.
    if (!InputResult || InputResult->empty()) return;
    const WideText name = *InputResult;
    if (!AddApp(name, Settings)) {
        ShowFailure(kAddAppFailedMessage);
        return;
    }
    // The server chose the id; the list shows it after the next reload.
    const auto end = static_cast<int32_t>(SendMessageW(AppList, LVM_GETITEMCOUNT, 0, 0));
    // The new row's id cell stays empty.
    const int32_t row = InsertListItem(AppList, end, u"", kRowIdImage);
    // When the insertion fails, no name is set.
    if (row != -1) SetListSubItem(AppList, row, kNameColumn, name, kAppImage);
}

void DeleteApplication() {
    const int answer = ShowMessageBox(AppsWindow, Win(WideText(kConfirmAppDeletionMessage)),
                                      Win(WideText(kDeletionTitle)), MB_OKCANCEL | MB_ICONWARNING);
    // Confirmation comes before the selection check, so with no selected row OK does nothing.
    if (answer != IDOK) return;
    const int row = SelectedRow();
    if (row < 0) return;
    // The server is given the name, not the row, which is why the full cell text is read.
    if (!DeleteApp(RowName(row), Settings)) {
        ShowFailure(kDeleteAppFailedMessage);
        return;
    }
    // The row is removed only after the server reports success.
    SendMessageW(AppList, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

void RenameApplication() {
    const int row = SelectedRow();
    if (row < 0) return;
    const WideText oldName = RowName(row);
    // The input box opens with the current name already in it.
    SetControlText(InputEdit, oldName);
    RunInputBox(AppsWindow);
    // An empty name is a name like any other here.
    if (!InputResult) return;
    const WideText newName = *InputResult;
    const RenameOutcome outcome = RenameApp(oldName, newName, Settings);
    // The row shows the new name only when the server renamed the application; a message may come
    // with either result.
    if (outcome.appRenamed) SetListSubItem(AppList, row, kNameColumn, newName, kAppImage);
    if (!outcome.message.empty()) ShowFailure(outcome.message);
}

void OnCommand(int id) {
    switch (id) {
        case kAddAppCommand:
            AddApplication();
            return;
        case kDeleteAppCommand:
            DeleteApplication();
            return;
        case kEditAppCommand:
            RenameApplication();
            return;
        default:
            return;
    }
}

LRESULT CALLBACK AppsWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // While it is shown the start screen cannot be used.
            if (wParam != 0) {
                FillAppList(Records);
                // While this window is shown, the start screen cannot start another action.
                EnableWindow(StartScreen, FALSE);
            }
            return 0;
        case WM_CLOSE:
            // Enabled first, the start screen takes the activation when its owned window hides.
            EnableWindow(StartScreen, TRUE);
            // Closing hides the window instead of destroying it, so the same window and list are
            // shown again next time.
            ShowWindow(window, SW_HIDE);
            return 0;
        case WM_COMMAND:
            OnCommand(CommandId(wParam));
            return 0;
        default:
            return SkeletonProcedure(window, message, wParam, lParam, {});
    }
}

}  // namespace

void CreateAppsWindow() {
    AppsWindow = CreateTopWindow({L"AddAppsWin", L"Add or Remove an Application",
                                  WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 358, 261, 0, COLOR_BTNFACE},
                                 &AppsWindowProcedure);
    // The controls are built from the kControls table after the window exists, as their parent.
    CreateControls(AppsWindow, kControls);
}

}  // namespace kalmo::ui
