/*
 * Builds the start screen's five controls and routes their commands. While signed out, the
 * applications and retrieve buttons open the connect window and record which window should follow
 * sign-in; once signed in, they open their windows directly. Refresh runs the sign-in again from
 * the connect fields. Exit destroys the screen, and its WM_DESTROY posts the quit message that
 * ends the message loop.
 */
#include "ui/start_screen.h"

#include "protocol/server_exchange.h"
#include "tracker/sign_in.h"
#include "ui/connect_window.h"
#include "ui/program_state.h"
#include "ui/window_framework.h"

#include <commctrl.h>

namespace kalmo::ui {
namespace {

// These are local to this file; the main window has its own kRetrieveCommand with a different
// value.
constexpr int kAppsCommand = 336;
constexpr int kRetrieveCommand = 337;
constexpr int kExitCommand = 338;
constexpr int kRefreshCommand = 340;

// Command links; at start-up, systems before version 6 get plain push-button styles instead.
constexpr DWORD kLinkStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_COMMANDLINK | BS_TOP;

// Refresh is created last, so it comes after Exit in tab order although it sits above it.
const ControlLayout kControls[] = {
    {&AppsButton, 0, L"BUTTON", L"Add / Remove Apps", kLinkStyle, 6, 10, 184, 42, kAppsCommand, nullptr, true,
     [](HWND button) { SetButtonIcon(button, 210, 24, 24); }},
    {&StartRetrieveButton, 0, L"BUTTON", L"Retrieve Issues", kLinkStyle, 6, 54, 184, 42, kRetrieveCommand,
     nullptr, true, [](HWND button) { SetButtonIcon(button, 203, 24, 24); }},
    {&ExitButton, 0, L"BUTTON", L"Exit", kLinkStyle, 6, 146, 326, 42, kExitCommand, nullptr, true,
     [](HWND button) { SetButtonIcon(button, 211, 24, 24); }},
    {&StartPicture, WS_EX_CONTROLPARENT, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, 191, 10, 140, 130,
     339, nullptr, false, [](HWND picture) { SetPictureIcon(picture, 201, 140, 130); }},
    {&RefreshButton, 0, L"BUTTON", L"Refresh", kLinkStyle, 6, 98, 184, 42, kRefreshCommand, nullptr, true,
     [](HWND button) { SetButtonIcon(button, 219, 24, 24); }},
};

// While signed out both buttons lead through the connect window, which remembers where to go next.
void ShowConnectWindowFor(HWND target) {
    ShowWindow(ConnectWindow, SW_SHOW);
    // The connect window is shown first; nothing waits here, and the target is read once a sign-in
    // succeeds.
    AfterSignInWindow = target;
}

void OnCommand(int id) {
    switch (id) {
        case kAppsCommand:
            if (!SignedIn) {
                ShowConnectWindowFor(AppsWindow);
                return;
            }
            // The list is reloaded so that the window shows the server's current applications; a
            // failed request leaves the earlier list.
            RequestRecords(Records, AddressOf(Settings), true, {});
            ShowWindow(AppsWindow, SW_SHOW);
            return;
        case kRetrieveCommand:
            if (!SignedIn) {
                ShowConnectWindowFor(MainWindow);
                return;
            }
            ShowWindow(MainWindow, SW_SHOW);
            return;
        case kExitCommand:
            // Destroying the start screen also destroys every window it owns, and its WM_DESTROY
            // ends the program.
            DestroyWindow(StartScreen);
            return;
        case kRefreshCommand:
            SignInWithConnectFields(false);
            return;
        default:
            return;
    }
}

LRESULT CALLBACK StartScreenProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(CommandId(wParam));
            return 0;
        case WM_DESTROY:
            // GetMessageW then returns 0, and the message loop returns this 0 as the exit code.
            PostQuitMessage(0);
            return 0;
        default:
            // Closing through the title bar destroys the window, like the Exit button.
            return SkeletonProcedure(window, message, wParam, lParam,
                                     {.hideOnClose = false, .colourButtons = true});
    }
}

}  // namespace

void CreateStartScreen() {
    // Created fourth, so the windows created after it are owned by it.
    StartScreen = CreateTopWindow({L"StartScreenWin", L"Kalmo#@!", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                   337, 194, RGB(235, 233, 254)},
                                  &StartScreenProcedure);
    CreateControls(StartScreen, kControls);
}

}  // namespace kalmo::ui
