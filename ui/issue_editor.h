// The issue editor: the form in which a new issue is written or an existing one changed.
#pragma once

#include "protocol/records.h"

#include <windows.h>

namespace kalmo::ui {

inline HWND EditorPanel = nullptr;
inline HWND EditorAppBox = nullptr;
inline HWND EditorTypeBox = nullptr;
inline HWND EditorStateBox = nullptr;
inline HWND TitleEdit = nullptr;
inline HWND DescriptionEdit = nullptr;
inline HWND InfoEdit = nullptr;
inline HWND EditorEmailEdit = nullptr;
inline HWND EditorTagsEdit = nullptr;
inline HWND IssueDatePicker = nullptr;
inline HWND IssueTypeLabel = nullptr;
inline HWND TitleLabel = nullptr;
inline HWND DescriptionLabel = nullptr;
inline HWND InfoLabel = nullptr;
inline HWND ApplicationLabel = nullptr;
inline HWND EditorEmailLabel = nullptr;
inline HWND IssueStateLabel = nullptr;
inline HWND DateLabel = nullptr;
inline HWND EditorTagsLabel = nullptr;
inline HWND SaveButton = nullptr;

// The issue of the record store being changed, or null while a new issue is written. It points into
// the store's issue list, so no retrieval may run while the editor is open.
inline const IssueRecord* CurrentIssue = nullptr;

void CreateIssueEditor();

// Opens the editor with an empty form for a new issue and disables the main window.
void OpenNewIssue();
// Opens the editor on the issue of the topmost selected row of IssueList, found in the store by the ID
// text of the row's first cell. No selected row: nothing happens. An id the store does not hold:
// CurrentIssue is cleared and nothing is shown.
void OpenSelectedIssue();

// The fixed items of the type and state boxes, with the first of each selected.
void FillEditorChoiceBoxes();

}  // namespace kalmo::ui
