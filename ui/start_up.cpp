// Start-up: every window of the program built hidden, in a fixed order (it fixes each window's tab
// order and which windows the start screen owns), then the settings and the initial values shown.
#include "ui/start_up.h"

#include "protocol/records.h"
#include "runtime/text.h"
#include "ui/apps_window.h"
#include "ui/connect_window.h"
#include "ui/input_box.h"
#include "ui/issue_editor.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/start_screen.h"
#include "ui/win_text.h"
#include "ui/window_framework.h"

#include <windows.h>

#include <commctrl.h>

namespace kalmo::ui {
namespace {

// Systems before version 6 have no command-link buttons: those buttons become plain push buttons,
// keeping their texts, images and notes.
void AdjustButtonsForOldSystems() {
    static_assert(sizeof(OSVERSIONINFOW) == 276);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    DWORD major = 0;
    if (GetVersionExW(&version)) {
        major = version.dwMajorVersion;
    } else {
        const WideText code = IntToText(static_cast<int32_t>(GetLastError()));
        ShowMessageBox(nullptr, Win(code), L"Message", MB_OK);
    }
    if (major > 5) return;
    SetWindowLongW(DonateButton, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    for (HWND button : {AppsButton, StartRetrieveButton, ExitButton, RefreshButton}) {
        SetWindowLongW(button, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_TOP);
    }
}

}  // namespace

void BuildProgramWindows() {
    InitCommonControls();
    BuildPopupMenus();
    CreateMainWindow();
    CreateConnectWindow();
    CreateLoadingWindow();
    CreateStartScreen();
    CreateAppsWindow();
    CreateInputBox();
    CreateIssueEditor();
    BindContextMenus(IssueList, AppList);
    AdjustButtonsForOldSystems();
    for (HWND window :
         {MainWindow, ConnectWindow, LoadingWindow, StartScreen, AppsWindow, InputBox, IssueEditor}) {
        CentreWindow(window, 0, -100);
    }
}

void StartUp() {
    BuildProgramWindows();
    ShowStoredSettings();
    SetInitialDateRange();
    FillEditorChoiceBoxes();
}

}  // namespace kalmo::ui
