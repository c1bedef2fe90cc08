/*
 * Builds a small window with a text label and a 64 × 64 icon, shown while records are retrieved.
 * Every message goes to SkeletonProcedure with default options. ShowLoadingWindow paints the
 * window at once; HideLoadingWindow only hides it.
 */
#include "ui/loading_window.h"

#include "ui/program_state.h"
#include "ui/window_framework.h"

namespace kalmo::ui {
namespace {

const ControlLayout kControls[] = {
    {&LoadingLabel, WS_EX_CONTROLPARENT, L"STATIC", L"Retrieving records , please wait! ",
     WS_CHILD | WS_VISIBLE | SS_SIMPLE, 31, 5, 168, 15, 334, nullptr, true, nullptr},
    {&LoadingPicture, WS_EX_CONTROLPARENT, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, 81, 23, 64, 64,
     335, nullptr, false, [](HWND picture) { SetPictureIcon(picture, 201, 64, 64); }},
};

LRESULT CALLBACK LoadingWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // No message is handled here; the window has nothing to act on.
    return SkeletonProcedure(window, message, wParam, lParam, {});
}

}  // namespace

void CreateLoadingWindow() {
    LoadingWindow = CreateTopWindow(
        {L"LoadingWinWin", L"Retrieving Records...", WS_CAPTION | WS_SYSMENU, 219, 100, RGB(221, 231, 247)},
        &LoadingWindowProcedure);
    CreateControls(LoadingWindow, kControls);
}

void ShowLoadingWindow() {
    ShowWindow(LoadingWindow, SW_SHOW);
    // RDW_UPDATENOW paints the window and, with RDW_ALLCHILDREN, its label and icon right away,
    // before ShowLoadingWindow returns. This way they appear even if the caller blocks before
    // handling messages.
    RedrawWindow(LoadingWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void HideLoadingWindow() {
    ShowWindow(LoadingWindow, SW_HIDE);
}

}  // namespace kalmo::ui
