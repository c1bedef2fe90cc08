#include "ui/input_box.h"

#include "ui/program_state.h"
#include "ui/win_text.h"
#include "ui/window_framework.h"

namespace kalmo::ui {
namespace {

constexpr int kOkCommand = 345;
constexpr int kCancelCommand = 346;
// The confirmed text is read into a buffer of this many characters, its end included.
constexpr int kInputCapacity = 2048;

const ControlLayout kControls[] = {
    {&InputEdit, 0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 3, 6, 354,
     20, 344, nullptr, true, nullptr},
    {&InputOkButton, 0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 3, 31, 75, 25, kOkCommand,
     nullptr, true, nullptr},
    {&InputCancelButton, 0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 83, 31, 75, 25,
     kCancelCommand, nullptr, true, nullptr},
};

WideText ConfirmedText() {
    WideText text = ControlText(InputEdit);
    if (text.size() >= kInputCapacity) text.resize(kInputCapacity - 1);
    return text;
}

LRESULT CALLBACK InputBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (CommandId(wParam) == kOkCommand) {
                InputResult = ConfirmedText();
                SendMessageW(window, WM_CLOSE, 0, 0);
            } else if (CommandId(wParam) == kCancelCommand) {
                SendMessageW(window, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_CLOSE:
            ShowWindow(window, SW_HIDE);
            EnableWindow(InputOwner, TRUE);
            InputClosed = true;
            return 0;
        case WM_SHOWWINDOW:
            // A new run starts without an answer.
            if (wParam == TRUE) InputResult.reset();
            return 0;
        default:
            return SkeletonProcedure(window, message, wParam, lParam, {});
    }
}

}  // namespace

void CreateInputBox() {
    InputBox =
        CreateTopWindow({L"InputBoxWin", L"Kalmo#@!", WS_CAPTION | WS_SYSMENU, 360, 61, 0, COLOR_BTNFACE},
                        &InputBoxProcedure);
    CreateControls(InputBox, kControls);
}

}  // namespace kalmo::ui
