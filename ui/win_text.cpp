/*
 * ControlText sizes a buffer from the reported length plus the end, then trims it to the units
 * actually copied; SetControlText passes a terminated copy of the view.
 */
#include "ui/win_text.h"

namespace kalmo::ui {

WideText ControlText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    if (length <= 0) return {};
    WideText text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(control, WinBuffer(text.data()), length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void SetControlText(HWND control, WideView text) {
    SetWindowTextW(control, Win(WideText(text)));
}

}  // namespace kalmo::ui
