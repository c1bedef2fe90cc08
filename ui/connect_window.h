// The connect window: host, port and password of the tracker server, the sign-in and the donation
// button.
#pragma once

#include "runtime/text.h"

#include <windows.h>

namespace kalmo::ui {

inline HWND HostEdit = nullptr;
inline HWND PortEdit = nullptr;
inline HWND PasswordEdit = nullptr;
inline HWND ConnectButton = nullptr;
inline HWND DonateButton = nullptr;
inline HWND HostLabel = nullptr;
inline HWND PasswordLabel = nullptr;
inline HWND PortColonLabel = nullptr;
inline HWND ConnectTip = nullptr;
inline HWND DonateTip = nullptr;

void CreateConnectWindow();

// Puts the stored settings into the three fields when the settings file could be read.
void ShowStoredSettings();

// Signs in with the texts of the three fields and reports the outcome with message boxes owned by the
// connect window. Started from the connect window, a success hides it and shows AfterSignInWindow.
// The main window's filter boxes are refilled whatever the outcome.
void SignInWithConnectFields(bool fromConnectWindow);

// Only web pages are opened from the donation button: an address beginning "http://" or "https://".
bool IsWebAddress(WideView address);

}  // namespace kalmo::ui
