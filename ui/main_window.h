// The main window: the issue filter row, the issue list and the retrieve and export buttons.
#pragma once

#include "runtime/text.h"

#include <windows.h>

#include <commdlg.h>

#include <cstddef>
#include <vector>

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

// The store index of each row of IssueList, in row order. The list is virtual: it asks for the texts
// and images of the rows it paints, and they come from the store through this map. Deleting a row
// removes its entry; the store keeps the record until the next retrieval.
inline std::vector<size_t> IssueRows;

// The save dialog of the export goes through this pointer, so that a test inside the process can
// answer it without a dialog on the screen.
using SaveDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEW dialog);
inline SaveDialogFunction ShowSaveDialog = &GetSaveFileNameW;

// Builds the shared image list first, then the window and its controls.
void CreateMainWindow();

// The date range at start: from 1 January 2000 to now.
void SetInitialDateRange();

// The ID text of a row's first cell, as the list shows it (at most 99 code units). Rows carry no item
// data: this text is what ties a row to its issue.
WideText RowIdText(int row);

// Fetches the issues of the filter row into the program's store, with the loading window standing
// while the server is asked, then shows the count in the title, the rows in IssueList and any failure
// in a message box.
void RetrieveIssues();

// After a confirmation, deletes the issues of the selected rows on the server and removes the rows
// whose delete ran; the others stay listed and a message says so.
void DeleteSelectedIssues();

// Retrieves, asks for a file name and writes the store's issues there.
void ExportIssuesToChosenFile();

}  // namespace kalmo::ui
