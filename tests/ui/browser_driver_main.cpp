// kalmo-browser-driver: steps on a running Kalmo.exe's issue browser, for the screenshot script and the
// retrieval benchmark.
//
//   kalmo-browser-driver sign-in HOST PORT PASSWORD   signs in from the start screen; waits for the main
//                                                     window
//   kalmo-browser-driver retrieve                     clicks "Retrieve Issues ! " and waits until the title
//                                                     shows the count and the list holds that many rows
//                                                     (it answers for the first and the last); prints the
//                                                     count and the seconds from the click
//   kalmo-browser-driver command CLASS ID             sends the window the command (a menu item)
//
// Exits 0 on success, 1 on failure (a message box instead of a result, or a wait that ran out), 2 on
// bad usage.
#include "ui_driver.h"

#include <cstdio>
#include <cwchar>
#include <string>

using namespace kalmo::ui_test;

namespace {

constexpr int kStartRetrieveButton = 337;
constexpr int kHostEdit = 326;
constexpr int kPortEdit = 327;
constexpr int kPasswordEdit = 328;
constexpr int kConnectButton = 329;
constexpr int kRetrieveButton = 323;
constexpr int kIssueList = 324;
constexpr DWORD kRetrieveWaitMs = 120000;

int Usage() {
    std::fputs("usage: kalmo-browser-driver sign-in HOST PORT PASSWORD | retrieve | command CLASS ID\n",
               stderr);
    return 2;
}

int Fail(const char* what) {
    std::fprintf(stderr, "kalmo-browser-driver: %s\n", what);
    if (const std::optional<MessageBoxInfo> box = WaitMessageBox(0, 0)) {
        std::fprintf(stderr, "message box: %s\n", Narrow(box->text).c_str());
    }
    return 1;
}

int SignIn(const std::wstring& host, const std::wstring& port, const std::wstring& password) {
    const HWND start = WaitVisibleTopWindow(0, L"StartScreenWin", 30000);
    if (start == nullptr) return Fail("no start screen");
    Click(Control(start, kStartRetrieveButton));
    const HWND connect = WaitVisibleTopWindow(0, L"ConnectToServWin");
    if (connect == nullptr) return Fail("no connect window");
    SetText(Control(connect, kHostEdit), host);
    SetText(Control(connect, kPortEdit), port);
    SetText(Control(connect, kPasswordEdit), password);
    Click(Control(connect, kConnectButton));
    return WaitVisibleTopWindow(0, L"MainWindowWin") != nullptr ? 0 : Fail("the main window did not show");
}

// The count of a title "Kalmo#@! Records Number : N", or -1.
long TitleCount(const std::wstring& title) {
    const std::wstring prefix = L"Kalmo#@! Records Number : ";
    if (title.compare(0, prefix.size(), prefix) != 0) return -1;
    return std::wcstol(title.c_str() + prefix.size(), nullptr, 10);
}

int Retrieve() {
    const HWND main = WaitVisibleTopWindow(0, L"MainWindowWin");
    if (main == nullptr) return Fail("no main window");
    const HWND list = Control(main, kIssueList);
    // A title that no retrieval writes, so that a second retrieval of the same count is seen ending.
    SetText(main, L"retrieving");
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    Click(Control(main, kRetrieveButton));
    long count = -1;
    // The rows are listed when the list answers for the first and the last of them.
    const bool listed = WaitFor(
        [&] {
            count = TitleCount(Text(main));
            return count >= 0 && ListRowCount(list) == count &&
                   (count == 0 || (!ListCell(list, 0, 0).empty() && !ListCell(list, count - 1, 0).empty()));
        },
        kRetrieveWaitMs);
    QueryPerformanceCounter(&now);
    if (!listed) return Fail("the rows did not come");
    if (FindTopWindow(0, L"#32770") != nullptr) return Fail("the retrieval reported a failure");
    std::printf("%ld %.3f\n", count, static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    const std::wstring command = argv[1];
    if (command == L"sign-in" && argc == 5) return SignIn(argv[2], argv[3], argv[4]);
    if (command == L"retrieve" && argc == 2) return Retrieve();
    if (command == L"command" && argc == 4) {
        const HWND window = WaitVisibleTopWindow(0, argv[2]);
        if (window == nullptr) return Fail("no such window");
        PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(std::wcstol(argv[3], nullptr, 10)), 0);
        return 0;
    }
    return Usage();
}
