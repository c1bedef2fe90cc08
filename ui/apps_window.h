// The applications window: the list of the tracker's applications with add and delete buttons.
#pragma once

#include <windows.h>

namespace kalmo::ui {

inline HWND AppList = nullptr;
inline HWND AddAppButton = nullptr;
inline HWND DeleteAppButton = nullptr;
inline HWND AddAppTip = nullptr;
inline HWND DeleteAppTip = nullptr;

void CreateAppsWindow();

}  // namespace kalmo::ui
