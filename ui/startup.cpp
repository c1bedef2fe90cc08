// The entry point: builds every window, shows the start screen and runs the message loop.
#include "ui/program_state.h"
#include "ui/start_up.h"
#include "ui/window_framework.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kalmo::ui::StartUp();
    ShowWindow(kalmo::ui::StartScreen, SW_SHOW);
    return kalmo::ui::RunMessageLoop();
}
