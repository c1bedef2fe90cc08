// Showing the record store in controls: the main window's filter boxes and the applications list.
#pragma once

#include "protocol/records.h"
#include "runtime/text.h"

#include <windows.h>

#include <array>

namespace kalmo::ui {

// The item index of a type or state box is the stored value; the images are 0-3 and 4-6.
inline constexpr std::array<WideView, 4> kTypeNames{u"Bug", u"Suggestion", u"New Feature", u"Info"};
inline constexpr std::array<WideView, 3> kStateNames{u"Unattended", u"Acknowledged ", u"Resolved"};
inline constexpr int32_t kFirstStateImage = 4;

// Refills the application, type and state filter boxes, each ending with "All", which is selected.
void FillFilterBoxes(const RecordStore& store);
// Refills the applications window's list, in store order.
void FillAppList(const RecordStore& store);
// Inserts one application as the top row: its id with the row image, its name with the application image.
void ListApp(const AppRecord& app, HWND list);

}  // namespace kalmo::ui
