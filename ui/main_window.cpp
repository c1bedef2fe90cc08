#include "ui/main_window.h"

#include "ui/control_helpers.h"
#include "ui/program_state.h"
#include "ui/window_framework.h"

#include <commctrl.h>

namespace kalmo::ui {
namespace {

constexpr DWORD kPanelStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_SIMPLE;
constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr DWORD kComboStyle = kFieldStyle | CBS_DROPDOWN;
constexpr DWORD kDateStyle = kFieldStyle | DTS_SHORTDATEFORMAT;

void PrepareIssueList(HWND list) {
    PrepareReportList(
        list, {L"ID", L"Application", L"Title", L"Description", L"State", L"Email", L"Tags", L"Date"});
}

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
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 518, 40, 136, 37, 323, nullptr, true,
     [](HWND button) { SetButtonIcon(button, 201, 32, 32); }},
    {&IssueList, 0, WC_LISTVIEWW, L"", kFieldStyle | WS_VSCROLL | WS_HSCROLL | LVS_REPORT, 1, 78, 711, 321,
     324, nullptr, true, &PrepareIssueList},
    {&ExportButton, 0, L"BUTTON", L"Export", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 657, 40, 65, 37, 325,
     nullptr, true, [](HWND button) { SetButtonIcon(button, 218, 0, 0); }},
};

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            FitClientArea(window);
            Records.apps.clear();
            Records.issues.clear();
            return 0;
        case WM_SIZE:
            // The list follows the window; the filter rows above it keep their size.
            SetWindowPos(IssueList, nullptr, 0, 0, LOWORD(lParam) - 2, HIWORD(lParam) - 80,
                         SWP_NOMOVE | SWP_NOZORDER);
            return 0;
        case WM_SHOWWINDOW:
            if (wParam == TRUE) ShowWindow(StartScreen, SW_HIDE);
            return 0;
        case WM_CLOSE:
            ShowWindow(window, SW_HIDE);
            ShowWindow(StartScreen, SW_SHOW);
            return 0;
        case WM_COMMAND:
        case WM_KEYUP:
        case WM_DESTROY:
        case WM_HSCROLL:
        case WM_VSCROLL:
            return 0;
        default:
            return SkeletonProcedure(window, message, wParam, lParam, {});
    }
}

void SetDatePicker(HWND picker, const SYSTEMTIME& time) {
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

}  // namespace

void CreateMainWindow() {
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
    GetLocalTime(&now);
    SetDatePicker(ToDatePicker, now);
}

}  // namespace kalmo::ui
