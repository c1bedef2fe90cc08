// kalmo-ui-probe: reads what a user would see in a running Kalmo.exe, for the journey script, which
// acts with the X pointer and keyboard and asks this program where to click and what is shown.
//
//   kalmo-ui-probe rect CLASS [ID]     screen rectangle of the visible window, or of its control ID:
//                                      x y width height
//   kalmo-ui-probe text CLASS [ID]     the window's or the control's text
//   kalmo-ui-probe state CLASS         "visible enabled" as 0 or 1 each
//   kalmo-ui-probe wait-hidden CLASS   waits until no window of that class is visible
//   kalmo-ui-probe list CLASS ID       the rows of a list view, cells separated by tabs
//   kalmo-ui-probe row-rect CLASS ID ROW   screen rectangle of a row of a list view
//   kalmo-ui-probe combo CLASS ID      the items of an extended combo box, "*" before the selected one
//   kalmo-ui-probe message [WAIT_MS]   waits for a message box (15 s unless told): its title, then
//                                      its text, then the class of its owner ("none" without one)
//
// Texts are written as UTF-8; line breaks inside a text are written as \r and \n. Exits 0 on success,
// 1 when the window or control is not found, 2 on bad usage.
#include "ui_driver.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

using namespace kalmo::ui_test;

namespace {

int Usage() {
    std::fputs(
        "usage: kalmo-ui-probe rect|text CLASS [ID] | state|wait-hidden CLASS | list|combo CLASS ID | "
        "row-rect "
        "CLASS ID ROW | message [WAIT_MS]\n",
        stderr);
    return 2;
}

void Print(const std::wstring& text) {
    std::wstring shown;
    for (const wchar_t c : text) {
        if (c == L'\r') {
            shown += L"\\r";
        } else if (c == L'\n') {
            shown += L"\\n";
        } else {
            shown += c;
        }
    }
    std::fputs((Narrow(shown) + "\n").c_str(), stdout);
}

// LVM_GETITEMRECT writes into the list's process: a page there holds the rectangle.
std::optional<RECT> RowRect(HWND list, int row) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) return std::nullopt;
    std::optional<RECT> found;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    if (remote != nullptr && WriteProcessMemory(process, remote, &rect, sizeof(rect), nullptr) &&
        Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote)) != 0 &&
        ReadProcessMemory(process, remote, &rect, sizeof(rect), nullptr)) {
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        found = rect;
    }
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return found;
}

void PrintRect(const RECT& rect) {
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

HWND VisibleOrAny(const wchar_t* className) {
    const HWND visible = WaitVisibleTopWindow(0, className, 3000);
    return visible != nullptr ? visible : FindTopWindow(0, className);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    const std::wstring command = argv[1];
    if (command == L"message") {
        const DWORD waitMs = argc >= 3 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : kWaitMs;
        const std::optional<MessageBoxInfo> box = WaitMessageBox(0, waitMs);
        if (!box) return 1;
        Print(box->title);
        Print(box->text);
        Print(box->owner != nullptr ? ClassName(box->owner) : L"none");
        return 0;
    }
    if (argc < 3) return Usage();
    const wchar_t* className = argv[2];
    if (command == L"wait-hidden") {
        return WaitFor([&] { return WaitVisibleTopWindow(0, className, 0) == nullptr; }) ? 0 : 1;
    }
    const HWND window = VisibleOrAny(className);
    if (window == nullptr) {
        std::fprintf(stderr, "no window of class %s\n", Narrow(className).c_str());
        return 1;
    }
    HWND target = window;
    if (argc >= 4) {
        target = Control(window, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
        if (target == nullptr) {
            std::fprintf(stderr, "no control %s in %s\n", Narrow(argv[3]).c_str(), Narrow(className).c_str());
            return 1;
        }
    }
    if (command == L"rect") {
        RECT rect{};
        GetWindowRect(target, &rect);
        PrintRect(rect);
        return 0;
    }
    if (command == L"row-rect" && argc == 5) {
        const std::optional<RECT> rect = RowRect(target, static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
        if (!rect) return 1;
        PrintRect(*rect);
        return 0;
    }
    if (command == L"text") {
        Print(Text(target));
        return 0;
    }
    if (command == L"state") {
        std::printf("%d %d\n", IsWindowVisible(window) ? 1 : 0, IsWindowEnabled(window) ? 1 : 0);
        return 0;
    }
    if (command == L"list" && argc == 4) {
        const size_t columns = ListColumns(target).size();
        for (int row = 0; row < ListRowCount(target); ++row) {
            std::wstring line;
            for (size_t column = 0; column < columns; ++column) {
                if (column > 0) line += L'\t';
                line += ListCell(target, row, static_cast<int>(column));
            }
            Print(line);
        }
        return 0;
    }
    if (command == L"combo" && argc == 4) {
        const auto selected = static_cast<int>(Send(target, CB_GETCURSEL));
        int index = 0;
        for (const ComboItem& item : ComboItems(target)) {
            Print((index == selected ? L"*" : L"") + item.text);
            ++index;
        }
        return 0;
    }
    return Usage();
}
