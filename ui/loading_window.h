// The passive notice that stands on the screen while an issue retrieval waits for the server.
#pragma once

#include <windows.h>

namespace kalmo::ui {

inline HWND LoadingLabel = nullptr;
inline HWND LoadingPicture = nullptr;

void CreateLoadingWindow();

// Shows the notice and paints it with its children at once: the request that follows blocks the
// thread, so nothing would repaint until it returns.
void ShowLoadingWindow();
void HideLoadingWindow();

}  // namespace kalmo::ui
