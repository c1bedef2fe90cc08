// Filling extended combo boxes and list views, and the one image list that their items show.
#pragma once

#include "runtime/text.h"

#include "tracker/issue_listing.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <initializer_list>

namespace kalmo::ui {

// The shared 16 × 16 image list: 0-3 the issue types, 4-6 the states, 7 an application, 8 "All",
// 9 a row's ID cell. Built once at start-up, before any window's controls; never destroyed.
inline HIMAGELIST ImageList1 = nullptr;

void BuildImageList();

// Appends an item; the index of the new item, or -1.
int32_t AddComboItem(HWND control, WideView text, int32_t image, int32_t selectedImage, int32_t indent);
// Deletes every item.
void ClearCombo(HWND control);
// Inserts a row at index; the index where it was placed, or -1.
int32_t InsertListItem(HWND control, int32_t index, WideView text, int32_t image);
// Sets one cell of a row (subIndex 1 and up); image -1 for a cell without a picture.
bool SetListSubItem(HWND control, int32_t index, int32_t subIndex, WideView text, int32_t image);

// Gives an extended combo box the shared image list, when it exists.
void AttachImageListToCombo(HWND combo);
// Makes a report list view with full-row selection, cell images, the shared image list and one
// left-aligned column 100 pixels wide per title.
void PrepareReportList(HWND list, std::initializer_list<const wchar_t*> columnTitles);

}  // namespace kalmo::ui
