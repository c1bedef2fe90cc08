// The main window: the issue filter row, the issue list and the retrieve and export buttons.
#pragma once

#include <windows.h>

namespace kalmo::ui {

inline HWND FilterPanel = nullptr;
inline HWND AppLabel = nullptr;
inline HWND TypeLabel = nullptr;
inline HWND EmailLabel = nullptr;
inline HWND AppFilterBox = nullptr;
inline HWND TypeFilterBox = nullptr;
inline HWND StateFilterBox = nullptr;
inline HWND EmailFilterEdit = nullptr;
inline HWND StateLabel = nullptr;
inline HWND DatePanel = nullptr;
inline HWND FromDatePicker = nullptr;
inline HWND ToDatePicker = nullptr;
inline HWND ToDateLabel = nullptr;
inline HWND FromDateLabel = nullptr;
inline HWND TagsFilterEdit = nullptr;
inline HWND TagsLabel = nullptr;
inline HWND RetrieveButton = nullptr;
inline HWND IssueList = nullptr;
inline HWND ExportButton = nullptr;

// Builds the shared image list first, then the window and its controls.
void CreateMainWindow();

// The date range at start: from 1 January 2000 to now.
void SetInitialDateRange();

}  // namespace kalmo::ui
