/*
 * Rebuilds the main window's three filter boxes and the applications list from a RecordStore. Each
 * filter box is cleared, then gets one item per application, type or state, and finally an "All"
 * item, which is selected. Every application row is inserted at index 0, so FillAppList walks the
 * store backwards to keep store order.
 */
#include "ui/listing.h"

#include "ui/apps_window.h"
#include "ui/control_helpers.h"
#include "ui/main_window.h"

#include <commctrl.h>

namespace kalmo::ui {
namespace {

void SelectLastItem(HWND combo) {
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // With four items this selects index 3. An empty box would give -1, which clears the
    // selection, but "All" is always added first.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
}

}  // namespace

void FillFilterBoxes(const RecordStore& store) {
    ClearCombo(AppFilterBox);
    ClearCombo(TypeFilterBox);
    ClearCombo(StateFilterBox);

    for (const AppRecord& app : store.apps) {
        // Applications come first in store order, so item n is Records.apps[n], with "All" last at
        // index apps.size().
        AddComboItem(AppFilterBox, app.name, kAppImage, kAppImage, 0);
    }
    AddComboItem(AppFilterBox, kAllText, kAllImage, kAllImage, 0);
    SelectLastItem(AppFilterBox);

    for (int32_t type = 0; type < static_cast<int32_t>(kTypeTexts.size()); ++type) {
        AddComboItem(TypeFilterBox, kTypeTexts[type], TypeImage(type), TypeImage(type), 0);
    }
    AddComboItem(TypeFilterBox, kAllText, kAllImage, kAllImage, 0);
    SelectLastItem(TypeFilterBox);

    for (int32_t state = 0; state < static_cast<int32_t>(kStateTexts.size()); ++state) {
        AddComboItem(StateFilterBox, kStateTexts[state], StateImage(state), StateImage(state), 0);
    }
    AddComboItem(StateFilterBox, kAllText, kAllImage, kAllImage, 0);
    SelectLastItem(StateFilterBox);
}

void FillAppList(const RecordStore& store) {
    // All rows are deleted first, so a refill never doubles rows.
    SendMessageW(AppList, LVM_DELETEALLITEMS, 0, 0);
    // Each row goes on top, so walking backwards leaves them in store order.
    for (auto app = store.apps.rbegin(); app != store.apps.rend(); ++app) ListApp(*app, AppList);
}

void ListApp(const AppRecord& app, HWND list) {
    const int32_t row = InsertListItem(list, 0, IntToText(app.id), kRowIdImage);
    // The name cell is written only when the row was inserted; -1 means the insert failed.
    if (row != -1) SetListSubItem(list, row, 1, app.name, kAppImage);
}

}  // namespace kalmo::ui
