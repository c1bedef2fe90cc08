// The border between the program's UTF-16 text (char16_t) and the Win32 calls (wchar_t): on this
// platform both are 16-bit code units, so a pointer cast is the whole conversion.
#pragma once

#include "runtime/text.h"

#include <windows.h>

namespace kalmo::ui {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text must be UTF-16 code units");

inline const wchar_t* Win(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
inline const wchar_t* Win(const WideText& text) {
    return Win(text.c_str());
}
inline wchar_t* WinBuffer(char16_t* text) {
    return reinterpret_cast<wchar_t*>(text);
}

// The whole text of a window or control (empty for a null handle).
WideText ControlText(HWND control);
void SetControlText(HWND control, WideView text);

}  // namespace kalmo::ui
