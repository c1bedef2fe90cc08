/*
 * Builds the issue form inside a panel and refills it each time it is shown. When CurrentIssue is
 * null the form is empty and offers the store's applications; otherwise it shows that issue, with
 * the application box disabled. Save, or an Enter release that editorEnter accepts, reads every
 * control into IssueChoices and passes them with CurrentIssue to SaveIssue, shows its message, and
 * closes the editor on success. While the editor is shown the main window is disabled, and
 * WM_CLOSE hides the editor and enables the main window again. OpenNewIssue and OpenSelectedIssue
 * set CurrentIssue before showing the editor, because the show handler reads it.
 */
#include "ui/issue_editor.h"

#include "tracker/issue_saving.h"
#include "tracker/messages.h"
#include "ui/control_helpers.h"
#include "ui/listing.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/win_text.h"
#include "ui/window_framework.h"

#include <commctrl.h>

namespace kalmo::ui {
namespace {

// Shown() is called on each show of the editor; a save on Enter happens only when Take() returns
// true.
EnterRelease editorEnter;

constexpr int kSaveCommand = 366;

// The edits take no more than the statements keep.
template <uint32_t limit>
void LimitText(HWND edit) {
    // Each instantiation sets the edit's limit, in characters, to its template argument.
    SendMessageW(edit, EM_LIMITTEXT, limit, 0);
}

constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr DWORD kComboStyle = kFieldStyle | CBS_DROPDOWN;
constexpr DWORD kTextStyle = kFieldStyle | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_SIMPLE;
constexpr DWORD kLabelExStyle = WS_EX_CONTROLPARENT;

// Every field and label has EditorPanel as its parent; SaveButton is a direct child of the editor
// window. For the combo boxes, the 200-pixel height includes the drop-down list.
const ControlLayout kControls[] = {
    {&EditorPanel, WS_EX_CONTROLPARENT, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 2, 2,
     409, 471, 347, nullptr, false, &ForwardPanelMessages},
    {&EditorAppBox, 0, WC_COMBOBOXEXW, L"", kComboStyle, 75, 9, 179, 200, 348, &EditorPanel, true,
     &AttachImageListToCombo},
    {&EditorTypeBox, 0, WC_COMBOBOXEXW, L"", kComboStyle, 75, 34, 179, 200, 349, &EditorPanel, true,
     &AttachImageListToCombo},
    {&EditorStateBox, 0, WC_COMBOBOXEXW, L"", kComboStyle, 75, 59, 179, 200, 350, &EditorPanel, true,
     &AttachImageListToCombo},
    {&TitleEdit, 0, L"EDIT", L"", kFieldStyle, 75, 84, 243, 20, 351, &EditorPanel, true,
     &LimitText<kTitleLimit>},
    {&DescriptionEdit, 0, L"EDIT", L"", kTextStyle, 75, 109, 243, 132, 352, &EditorPanel, true,
     &LimitText<kDescriptionLimit>},
    {&InfoEdit, 0, L"EDIT", L"", kTextStyle, 75, 244, 243, 132, 353, &EditorPanel, true,
     &LimitText<kInfoLimit>},
    {&EditorEmailEdit, 0, L"EDIT", L"", kFieldStyle, 75, 379, 243, 20, 354, &EditorPanel, true,
     &LimitText<kEmailLimit>},
    {&EditorTagsEdit, 0, L"EDIT", L"", kFieldStyle, 75, 402, 243, 20, 355, &EditorPanel, true,
     &LimitText<kTagsLimit>},
    {&IssueDatePicker, 0, DATETIMEPICK_CLASSW, L"", kFieldStyle | DTS_SHORTDATEFORMAT, 75, 425, 179, 23, 356,
     &EditorPanel, true, nullptr},
    {&IssueTypeLabel, kLabelExStyle, L"STATIC", L"Issue type ", kLabelStyle, 3, 39, 70, 15, 357, &EditorPanel,
     true, nullptr},
    {&TitleLabel, kLabelExStyle, L"STATIC", L"Title", kLabelStyle, 3, 85, 70, 17, 358, &EditorPanel, true,
     nullptr},
    {&DescriptionLabel, kLabelExStyle, L"STATIC", L"Description", kLabelStyle, 3, 113, 70, 17, 359,
     &EditorPanel, true, nullptr},
    {&InfoLabel, kLabelExStyle, L"STATIC", L"Info", kLabelStyle, 3, 248, 70, 17, 360, &EditorPanel, true,
     nullptr},
    {&ApplicationLabel, kLabelExStyle, L"STATIC", L"Application", kLabelStyle, 2, 11, 70, 15, 361,
     &EditorPanel, true, nullptr},
    {&EditorEmailLabel, kLabelExStyle, L"STATIC", L"Email", kLabelStyle, 3, 381, 62, 15, 362, &EditorPanel,
     true, nullptr},
    {&IssueStateLabel, kLabelExStyle, L"STATIC", L"Issue state", kLabelStyle, 3, 62, 70, 15, 363,
     &EditorPanel, true, nullptr},
    {&DateLabel, kLabelExStyle, L"STATIC", L"Date", kLabelStyle, 3, 430, 62, 15, 364, &EditorPanel, true,
     nullptr},
    {&EditorTagsLabel, kLabelExStyle, L"STATIC", L"Tags", kLabelStyle, 3, 406, 30, 15, 365, &EditorPanel,
     true, nullptr},
    {&SaveButton, 0, L"BUTTON", L"Save", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 225, 477, 186,
     44, kSaveCommand, nullptr, true, [](HWND button) { SetButtonIcon(button, 217, 0, 0); }},
};

// An index past the items removes the choice, as Windows does (Wine would keep the earlier one).
void SelectItem(HWND combo, int32_t index) {
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // With three items, index 2 selects the last one, while index 3 or -1 both send -1 and leave
    // no selection.
    const WPARAM item = index >= 0 && index < count ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1);
    SendMessageW(combo, CB_SETCURSEL, item, 0);
}

void SetIssueDate(const SYSTEMTIME& time) {
    SendMessageW(IssueDatePicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void ResetForm() {
    // Type and state keep the items that FillEditorChoiceBoxes added, so index 0 is their first
    // entry.
    SelectItem(EditorAppBox, 0);
    SelectItem(EditorTypeBox, 0);
    SelectItem(EditorStateBox, 0);
    for (HWND edit : {DescriptionEdit, TitleEdit, InfoEdit, EditorEmailEdit, EditorTagsEdit}) {
        SetWindowTextW(edit, L"");
    }
    // A new issue is dated with the current local date and time.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SetIssueDate(now);
}

void FillFormForNewIssue() {
    // The application box is rebuilt from the store on every open, so applications added since the
    // last open appear.
    ClearCombo(EditorAppBox);
    for (const AppRecord& app : Records.apps) {
        AddComboItem(EditorAppBox, app.name, kAppImage, kAppImage, 0);
    }
    // It must be enabled again, because editing an existing issue left it disabled.
    EnableWindow(EditorAppBox, TRUE);
    ResetForm();
}

void FillFormFromIssue(const IssueRecord& issue) {
    // ResetForm runs first so the date and any field not set below start from a known state. The
    // application box is then reduced to this issue's one application, at index 0.
    ResetForm();
    ClearCombo(EditorAppBox);
    AddComboItem(EditorAppBox, issue.appName, kAppImage, kAppImage, 0);
    SelectItem(EditorAppBox, 0);
    // A number outside the box's items leaves it without a selection.
    SelectItem(EditorTypeBox, issue.type);
    SelectItem(EditorStateBox, issue.state);
    SetControlText(TitleEdit, issue.title);
    SetControlText(DescriptionEdit, issue.description);
    SetControlText(InfoEdit, issue.info);
    SetControlText(EditorEmailEdit, issue.email);
    SetControlText(EditorTagsEdit, issue.tags);
    // The picker shows the date only but keeps the time of day, so a save that leaves the date alone
    // keeps the issue's time stamp whole.
    SYSTEMTIME stamp{};
    // The other fields are copied as they are; only the year needs a cast to fit WORD.
    stamp.wYear = static_cast<WORD>(issue.year);
    stamp.wMonth = issue.month;
    stamp.wDay = issue.day;
    stamp.wHour = issue.hour;
    stamp.wMinute = issue.minute;
    stamp.wSecond = issue.second;
    SetIssueDate(stamp);
    // The application of an existing issue cannot be changed.
    EnableWindow(EditorAppBox, FALSE);
}

IssueChoices ReadIssueChoices() {
    IssueChoices choices;
    // CB_GETCURSEL gives -1 when nothing is selected. For a new issue the index follows the order
    // of Records.apps, in which FillFormForNewIssue added them; for an existing issue it is 0.
    choices.app = static_cast<int32_t>(SendMessageW(EditorAppBox, CB_GETCURSEL, 0, 0));
    choices.type = static_cast<int32_t>(SendMessageW(EditorTypeBox, CB_GETCURSEL, 0, 0));
    choices.state = static_cast<int32_t>(SendMessageW(EditorStateBox, CB_GETCURSEL, 0, 0));
    choices.title = ControlText(TitleEdit);
    choices.description = ControlText(DescriptionEdit);
    choices.info = ControlText(InfoEdit);
    choices.email = ControlText(EditorEmailEdit);
    choices.tags = ControlText(EditorTagsEdit);
    SYSTEMTIME time{};
    // The picker returns the time of day set by SetIssueDate together with the chosen date.
    SendMessageW(IssueDatePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    choices.stamp = TimeStamp{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
    return choices;
}

// Inserts the new issue or updates the one being changed; a success closes the editor, anything else
// leaves it open with what the user typed.
void SaveEditorIssue() {
    const SaveOutcome outcome = SaveIssue(ReadIssueChoices(), CurrentIssue, Records, Settings);
    // The box has no owner, so it does not block the editor window itself.
    ShowMessageBox(nullptr, Win(WideText(outcome.message)), Win(WideText(kPlainMessageTitle)), MB_OK);
    // Closing through WM_CLOSE hides the editor and enables the main window again.
    if (outcome.saved) SendMessageW(IssueEditor, WM_CLOSE, 0, 0);
}

void ShowEditor() {
    // Showing sends WM_SHOWWINDOW, which fills the form from CurrentIssue, so CurrentIssue must
    // already be set.
    ShowWindow(IssueEditor, SW_SHOW);
    EnableWindow(MainWindow, FALSE);
}

LRESULT CALLBACK IssueEditorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // A nonzero wParam means the window is being shown. Each show resets the form
            // completely, so a failed save kept open keeps its text only until the editor is
            // closed.
            if (wParam != 0) {
                editorEnter.Shown();
                if (CurrentIssue == nullptr) {
                    FillFormForNewIssue();
                } else {
                    FillFormFromIssue(*CurrentIssue);
                }
            }
            return 0;
        case WM_CLOSE:
            // Hiding instead of destroying keeps every control handle valid for the next open.
            ShowWindow(window, SW_HIDE);
            EnableWindow(MainWindow, TRUE);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_RETURN && editorEnter.Take()) SaveEditorIssue();
            return 0;
        case WM_COMMAND:
            if (CommandId(wParam) == kSaveCommand) SaveEditorIssue();
            return 0;
        default:
            return SkeletonProcedure(window, message, wParam, lParam, {});
    }
}

}  // namespace

void CreateIssueEditor() {
    IssueEditor = CreateTopWindow(
        {L"newissuewWin", L"Issue", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 413, 525, RGB(194, 214, 228)},
        &IssueEditorProcedure);
    CreateControls(IssueEditor, kControls);
}

void FillEditorChoiceBoxes() {
    // The items are added in index order, so item n of the box is type n; FillFormFromIssue and
    // ReadIssueChoices rely on that.
    for (int32_t type = 0; type < static_cast<int32_t>(kTypeTexts.size()); ++type) {
        AddComboItem(EditorTypeBox, kTypeTexts[type], TypeImage(type), TypeImage(type), 0);
    }
    for (int32_t state = 0; state < static_cast<int32_t>(kStateTexts.size()); ++state) {
        AddComboItem(EditorStateBox, kStateTexts[state], StateImage(state), StateImage(state), 0);
    }
    // Called once after the controls exist; calling it again would add a second set of items.
    SelectItem(EditorTypeBox, 0);
    SelectItem(EditorStateBox, 0);
}

void OpenNewIssue() {
    CurrentIssue = nullptr;
    ShowEditor();
}

void OpenSelectedIssue() {
    // Searching from -1 finds the first selected row, or gives -1 when no row is selected.
    const auto row =
        static_cast<int>(SendMessageW(IssueList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0) return;
    // The row's ID cell text is turned back into the number that ListApp-style rows show as text.
    const int32_t id = TextToInt(RowIdText(row));
    CurrentIssue = nullptr;
    for (const IssueRecord& issue : Records.issues) {
        if (issue.id == id) {
            // Points into Records.issues; the search stops at the first issue with that id.
            CurrentIssue = &issue;
            break;
        }
    }
    // When no issue matches, CurrentIssue stays null and the editor stays hidden.
    if (CurrentIssue != nullptr) ShowEditor();
}

}  // namespace kalmo::ui
