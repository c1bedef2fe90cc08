#include "ui/apps_window.h"

#include "ui/control_helpers.h"
#include "ui/listing.h"
#include "ui/program_state.h"
#include "ui/window_framework.h"

#include <commctrl.h>

namespace kalmo::ui {
namespace {

constexpr DWORD kIconButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON;

const ControlLayout kControls[] = {
    {&AppList, 0, WC_LISTVIEWW, L"",
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 0,
     0, 356, 229, 341, nullptr, true,
     [](HWND list) {
         PrepareReportList(list, {L"ID", L"Application"});
     }},
    {&AddAppButton, 0, L"BUTTON", L"OK", kIconButtonStyle, 1, 230, 34, 28, 342, nullptr, true,
     [](HWND button) {
         SetButtonIcon(button, 212, 0, 0);
         AddAppTip = AttachTooltip(button, L"Add an Application");
     }},
    {&DeleteAppButton, 0, L"BUTTON", L"OK", kIconButtonStyle, 47, 230, 34, 28, 343, nullptr, true,
     [](HWND button) {
         SetButtonIcon(button, 213, 0, 0);
         DeleteAppTip = AttachTooltip(button, L"Delete an Application");
     }},
};

LRESULT CALLBACK AppsWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // While it is shown the start screen cannot be used.
            if (wParam != 0) {
                FillAppList(Records);
                EnableWindow(StartScreen, FALSE);
            }
            return 0;
        case WM_CLOSE:
            ShowWindow(window, SW_HIDE);
            EnableWindow(StartScreen, TRUE);
            return 0;
        case WM_COMMAND:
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
    CreateControls(AppsWindow, kControls);
}

}  // namespace kalmo::ui
