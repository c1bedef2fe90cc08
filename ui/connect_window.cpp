/*
 * Builds the connect window and turns its controls into actions: the Connect button, or a release
 * of Enter that connectEnter accepts, starts a sign-in with the three fields, and the Donate
 * button opens the donation address in the shell. SignInWithConnectFields passes the host, port
 * and password texts, the record store and the settings to SignIn, shows each message it returns,
 * and on success sets SignedIn. ShowStoredSettings fills the same edits from the stored settings.
 * The edit handles stay null until CreateConnectWindow has made the controls, so both functions
 * depend on it having run first.
 */
#include "ui/connect_window.h"

#include "tracker/sign_in.h"
#include "ui/build_settings.h"
#include "ui/listing.h"
#include "ui/program_state.h"
#include "ui/win_text.h"
#include "ui/window_framework.h"

#include <commctrl.h>
#include <shellapi.h>

namespace kalmo::ui {
namespace {

// Shown() is called each time the window is shown, and Take() on every Enter release; a sign-in
// follows only when Take() returns true.
EnterRelease connectEnter;

// These ids are given to the two buttons in kControls, and WM_COMMAND is matched against them.
constexpr int kConnectCommand = 329;
constexpr int kDonateCommand = 330;

constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_SIMPLE;

void PrepareConnectButton(HWND button) {
    SetButtonIcon(button, 201, 32, 32);
    ConnectTip = AttachTooltip(button, L"Connect to kalmo#@!");
}

void PrepareDonateButton(HWND button) {
    SetButtonIcon(button, 202, 0, 0);
    // BCM_SETNOTE sets this text as the command link's second line, under its caption.
    const WideText note =
        WideText(u"If you are satisfied with this program , please consider a donate ! Email : ") +
        kContactEmail;
    SendMessageW(button, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(Win(note)));
    DonateTip = AttachTooltip(button, L"Donate ! ");
}

// Only the port edit gets a start text, "80". The host, port and password edits take part in tab
// order.
const ControlLayout kControls[] = {
    {&HostEdit, 0, L"EDIT", L"", kEditStyle, 58, 9, 132, 20, 326, nullptr, true, nullptr},
    {&PortEdit, 0, L"EDIT", L"", kEditStyle, 197, 9, 51, 20, 327, nullptr, true,
     [](HWND edit) { SetWindowTextW(edit, L"80"); }},
    {&PasswordEdit, 0, L"EDIT", L"", kEditStyle | ES_PASSWORD, 58, 32, 190, 20, 328, nullptr, true, nullptr},
    {&ConnectButton, 0, L"BUTTON", L"Connect", kEditStyle | BS_ICON | BS_BOTTOM, 256, 8, 84, 45,
     kConnectCommand, nullptr, true, &PrepareConnectButton},
    {&DonateButton, 0, L"BUTTON", L"Donate ! ", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_COMMANDLINK | BS_ICON,
     3, 63, 340, 83, kDonateCommand, nullptr, true, &PrepareDonateButton},
    {&HostLabel, WS_EX_CONTROLPARENT, L"STATIC", L"Host", kLabelStyle, 3, 13, 49, 15, 331, nullptr, true,
     nullptr},
    {&PasswordLabel, WS_EX_CONTROLPARENT, L"STATIC", L"Password", kLabelStyle, 3, 35, 55, 15, 332, nullptr,
     true, nullptr},
    {&PortColonLabel, WS_EX_CONTROLPARENT, L"STATIC", L":", kLabelStyle, 190, 12, 6, 15, 333, nullptr, true,
     nullptr},
};

void OpenDonationPage() {
    // Any address other than http or https does nothing, so ShellExecuteW is never given a file or
    // program path.
    if (!IsWebAddress(kDonateAddress)) return;
    ShellExecuteW(nullptr, L"open", Win(kDonateAddress), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT CALLBACK ConnectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Two separate tests; one command id can match at most one of them.
            if (CommandId(wParam) == kConnectCommand) SignInWithConnectFields(true);
            if (CommandId(wParam) == kDonateCommand) OpenDonationPage();
            return 0;
        case WM_KEYUP:
            if (wParam == VK_RETURN && connectEnter.Take()) SignInWithConnectFields(true);
            return 0;
        default:
            // The show is recorded but the message still goes on to SkeletonProcedure, as every
            // message not handled above does.
            if (message == WM_SHOWWINDOW && wParam == TRUE) connectEnter.Shown();
            return SkeletonProcedure(window, message, wParam, lParam,
                                     {.hideOnClose = true, .colourButtons = true});
    }
}

}  // namespace

void CreateConnectWindow() {
    ConnectWindow = CreateTopWindow(
        {L"ConnectToServWin", L"Connect", WS_CAPTION | WS_SYSMENU, 347, 148, RGB(218, 220, 241)},
        &ConnectWindowProcedure);
    CreateControls(ConnectWindow, kControls);
}

void ShowStoredSettings() {
    // If the settings cannot be loaded, the fields keep whatever they held.
    if (!LoadConnectionSettings(Settings)) return;
    SetControlText(HostEdit, Settings.host);
    SetControlText(PortEdit, Settings.port);
    SetControlText(PasswordEdit, Settings.password);
}

void SignInWithConnectFields(bool fromConnectWindow) {
    const WideText host = ControlText(HostEdit);
    const WideText password = ControlText(PasswordEdit);
    const WideText port = ControlText(PortEdit);
    // The texts are read in host, password, port order, but SignIn takes them as host, port,
    // password.
    const SignInOutcome outcome = SignIn(host, port, password, Records, Settings, &SaveConnectionSettings);
    // Each message gets its own modal OK box, in the order SignIn returned them, so the user must
    // dismiss them one after another.
    for (const WideView message : outcome.messages) {
        ShowMessageBox(ConnectWindow, Win(WideText(message)), Win(WideText(kMessageTitle)), MB_OK);
    }
    if (outcome.signedIn) {
        // SignedIn is only ever set here, never cleared; a failed attempt after a success leaves
        // it true.
        SignedIn = true;
        // A sign-in started elsewhere (false) leaves every window as it is.
        if (fromConnectWindow) {
            ShowWindow(ConnectWindow, SW_HIDE);
            ShowWindow(AfterSignInWindow, SW_SHOW);
        }
    }
    // Runs after any failure too, so the filter boxes always match Records as SignIn left it.
    FillFilterBoxes(Records);
}

bool IsWebAddress(WideView address) {
    return address.starts_with(u"http://") || address.starts_with(u"https://");
}

}  // namespace kalmo::ui
