// Showing the record store in controls: the main window's filter boxes and the applications list.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

#include <windows.h>

namespace kalmo::ui {

// Refills the application, type and state filter boxes, each ending with "All", which is selected.
void FillFilterBoxes(const RecordStore& store);
// Refills the applications window's list, in store order.
void FillAppList(const RecordStore& store);
// Inserts one application as the top row: its id with the row image, its name with the application image.
void ListApp(const AppRecord& app, HWND list);

}  // namespace kalmo::ui
