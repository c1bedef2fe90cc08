// The start screen: the first window shown and the hub to the connect, main and applications windows.
// Destroying it ends the program.
#pragma once

#include <windows.h>

namespace kalmo::ui {

inline HWND AppsButton = nullptr;
inline HWND StartRetrieveButton = nullptr;
inline HWND ExitButton = nullptr;
inline HWND StartPicture = nullptr;
inline HWND RefreshButton = nullptr;

void CreateStartScreen();

}  // namespace kalmo::ui
