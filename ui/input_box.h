// The input box: a one-line text prompt shown on top of a calling window, which it disables while it
// is open.
#pragma once

#include "runtime/text.h"

#include <windows.h>

#include <optional>

namespace kalmo::ui {

inline HWND InputEdit = nullptr;
inline HWND InputOkButton = nullptr;
inline HWND InputCancelButton = nullptr;

// The text confirmed with OK in the last run (possibly empty); none after Cancel or closing.
inline std::optional<WideText> InputResult;
// Set when the box closes.
inline bool InputClosed = false;
// The window that called the box; enabled again when the box closes.
inline HWND InputOwner = nullptr;

void CreateInputBox();

// Shows the box on top of owner, which stays disabled until the box closes, and returns then; the
// answer is in InputResult. The edit keeps its text from the last run unless the caller sets it.
void RunInputBox(HWND owner);

}  // namespace kalmo::ui
