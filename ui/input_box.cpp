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
            // The activation goes back to the caller, not to the box's owner (the start screen), so that
            // the caller takes the keyboard and the dialog keys again.
            EnableWindow(InputOwner, TRUE);
            if (InputOwner != nullptr && GetActiveWindow() == window) SetActiveWindow(InputOwner);
            ShowWindow(window, SW_HIDE);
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

void RunInputBox(HWND owner) {
    // Without its window the box could never close: the run ends at once, as cancelled.
    if (InputBox == nullptr) {
        InputResult.reset();
        return;
    }
    InputOwner = owner;
    EnableWindow(owner, FALSE);
    ShowWindow(InputBox, SW_SHOW);
    InputClosed = false;
    // The loop sleeps until a message arrives instead of polling, so an open box costs no processor
    // time. A message sent from another thread is handled inside PeekMessageW and may close the box:
    // the flag is tested again before every wait.
    MSG message{};
    while (!InputClosed) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The program is ending: the run ends as if cancelled and the main loop gets the quit.
                SendMessageW(InputBox, WM_CLOSE, 0, 0);
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            DispatchProgramMessage(message);
        } else if (!InputClosed) {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
}

void CreateInputBox() {
    InputBox =
        CreateTopWindow({L"InputBoxWin", L"Kalmo#@!", WS_CAPTION | WS_SYSMENU, 360, 61, 0, COLOR_BTNFACE},
                        &InputBoxProcedure);
    CreateControls(InputBox, kControls);
}

}  // namespace kalmo::ui
