// Program-wide user-interface state: the seven top-level windows, the flags of the sign-in flow, and
// the single record store and connection settings of the process. Set during start-up and by the
// handlers; they live until the process ends.
#pragma once

#include "protocol/records.h"
#include "tracker/connection_settings.h"

#include <windows.h>

namespace kalmo::ui {

inline HWND MainWindow = nullptr;
inline HWND ConnectWindow = nullptr;
inline HWND LoadingWindow = nullptr;
inline HWND StartScreen = nullptr;
inline HWND AppsWindow = nullptr;
inline HWND InputBox = nullptr;
inline HWND IssueEditor = nullptr;

// Set by the first successful sign-in; never cleared while the program runs.
inline bool SignedIn = false;
// What a successful sign-in from the connect window shows: the main or the applications window.
inline HWND AfterSignInWindow = nullptr;
// The active window of the program, through which the message loop routes dialog keys.
inline HWND ActiveTopWindow = nullptr;
// The one brush handed out for colouring labels and buttons; replaced on every request.
inline HBRUSH LabelBrush = nullptr;

inline RecordStore Records;
inline ConnectionSettings Settings;

}  // namespace kalmo::ui
