// kalmo-ui-driver: single steps on a running Kalmo.exe's windows for scripts (screenshots, the demo).
//
//   kalmo-ui-driver wait CLASS          waits until a window of that class is visible
//   kalmo-ui-driver show CLASS          shows the window
//   kalmo-ui-driver click CLASS ID      clicks the button with that id
//   kalmo-ui-driver close CLASS         closes the window with its close box
//   kalmo-ui-driver client-rect CLASS   prints the client area's screen rectangle: x y width height
//
// Exits 0 on success, 1 when the window or control is not found, 2 on bad usage.
#include "ui_driver.h"

#include <cstdio>
#include <cwchar>
#include <string>

using namespace kalmo::ui_test;

namespace {

int Usage() {
    std::fputs("usage: kalmo-ui-driver wait|show|close|client-rect CLASS | click CLASS ID\n", stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Usage();
    const std::wstring command = argv[1];
    const wchar_t* className = argv[2];
    if (command == L"wait") return WaitVisibleTopWindow(0, className, 30000) != nullptr ? 0 : 1;

    const HWND window = WaitTopWindow(0, className);
    if (window == nullptr) {
        std::fprintf(stderr, "no window of class %s\n", Narrow(className).c_str());
        return 1;
    }
    if (command == L"show") {
        ShowWindow(window, SW_SHOW);
        return WaitFor([&] { return IsWindowVisible(window) != 0; }) ? 0 : 1;
    }
    if (command == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == L"client-rect") {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
        return 0;
    }
    if (command == L"click" && argc == 4) {
        const HWND button = Control(window, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
        if (button == nullptr) return 1;
        Click(button);
        return 0;
    }
    return Usage();
}
