/*
 * Lets a test process inspect and drive another process's windows. Top-level windows are found
 * with EnumWindows, filtered by process id and class; controls are found with EnumChildWindows by
 * id, and every wait polls against a deadline. Messages go through SendMessageTimeoutW, so a
 * target that does not answer yields 0 instead of blocking. For messages whose structures carry
 * pointers, RemoteBuffer commits memory in the target, the structure is written at offset 0 with
 * its text pointer aimed at offset 1024 of the same block, the remote address is sent, and the
 * reply is read back. Program owns the launched process and makes it quit when destroyed.
 */
#include "ui_driver.h"

#include <commctrl.h>

#include <algorithm>

namespace kalmo::ui_test {
namespace {

// The sleep between polls in WaitFor; with the 15-second default, a wait runs at most about 750
// polls.
constexpr DWORD kPollMs = 20;

// State passed through the LPARAM of EnumWindows: pid 0 matches any process, and found stays null
// until a match.
struct WindowSearch {
    DWORD pid;
    const wchar_t* className;
    bool visibleOnly;
    HWND found;
};

// Returning FALSE stops the enumeration, so the first matching window in enumeration order wins;
// TRUE moves on to the next window.
BOOL CALLBACK MatchTopWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (search.pid != 0 && pid != search.pid) return TRUE;
    if (ClassName(window) != search.className) return TRUE;
    if (search.visibleOnly && !IsWindowVisible(window)) return TRUE;
    search.found = window;
    return FALSE;
}

HWND SearchTopWindow(DWORD pid, const wchar_t* className, bool visibleOnly) {
    WindowSearch search{pid, className, visibleOnly, nullptr};
    EnumWindows(&MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A buffer in the target process for messages whose structures hold pointers.
class RemoteBuffer {
public:
    // Opens the window's process with memory rights and commits a read-write block there; if
    // either step fails, address_ stays null and valid() is false, which every user checks before
    // sending.
    RemoteBuffer(HWND window, size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_ != nullptr) {
            address_ =
                static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
        }
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    // The block is freed while the process handle is still open, since VirtualFreeEx needs that
    // handle.
    ~RemoteBuffer() {
        if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_ != nullptr) CloseHandle(process_);
    }
    bool valid() const { return address_ != nullptr; }
    // An address in the target process: it is only passed inside messages to that process and is
    // never dereferenced here.
    char* at(size_t offset) const { return address_ + offset; }
    // Bounded by the block's size: an access past the end returns false without touching the
    // target.
    bool Write(size_t offset, const void* data, size_t size) const {
        return offset + size <= size_ && WriteProcessMemory(process_, at(offset), data, size, nullptr);
    }
    bool Read(size_t offset, void* data, size_t size) const {
        return offset + size <= size_ && ReadProcessMemory(process_, at(offset), data, size, nullptr);
    }

private:
    size_t size_;
    HANDLE process_ = nullptr;
    char* address_ = nullptr;
};

// The layout of every block that carries text: bytes 0 to 1023 hold the message structure, then
// 512 UTF-16 units of text follow, 2048 bytes in all.
constexpr size_t kTextUnits = 512;
constexpr size_t kTextOffset = 1024;  // the structure first, the text after it

// Reads all 512 units and cuts at the first null; the std::wstring keeps its own terminator after
// them, so wcslen stops at 512 even when the target wrote none. A failed read gives an empty
// string.
std::wstring ReadRemoteText(const RemoteBuffer& buffer) {
    std::wstring text(kTextUnits, L'\0');
    if (!buffer.Read(kTextOffset, text.data(), kTextUnits * sizeof(wchar_t))) return {};
    text.resize(std::wcslen(text.c_str()));
    return text;
}

}  // namespace

// Prefixes Z: and turns each slash into a backslash, so /tmp/run/app.exe becomes
// Z:\tmp\run\app.exe; each byte is widened on its own, without UTF-8 decoding.
std::wstring WindowsPath(std::string_view unixPath) {
    std::wstring path = L"Z:";
    for (const char c : unixPath)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::wstring Environment(const wchar_t* name) {
    wchar_t value[4096];
    // GetEnvironmentVariableW returns 0 when the variable is unset and the needed size when 4096
    // units are too few; both cases give an empty string.
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    return length > 0 && length < 4096 ? std::wstring(value, length) : std::wstring();
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    // The first call only measures the UTF-8 length, and the second fills a string of exactly that
    // size; empty input returns early because a zero input length makes the measuring call fail.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

bool WaitFor(const std::function<bool()>& condition, DWORD waitMs) {
    const ULONGLONG end = GetTickCount64() + waitMs;
    while (!condition()) {
        // At the deadline the condition is asked once more, so a change that lands during the last
        // sleep still counts.
        if (GetTickCount64() >= end) return condition();
        Sleep(kPollMs);
    }
    return true;
}

HWND FindTopWindow(DWORD pid, const wchar_t* className) {
    return SearchTopWindow(pid, className, false);
}

HWND WaitTopWindow(DWORD pid, const wchar_t* className, DWORD waitMs) {
    HWND found = nullptr;
    // found keeps the last search result: the window when the condition held, null when time ran
    // out.
    WaitFor([&] { return (found = SearchTopWindow(pid, className, false)) != nullptr; }, waitMs);
    return found;
}

HWND WaitVisibleTopWindow(DWORD pid, const wchar_t* className, DWORD waitMs) {
    HWND found = nullptr;
    WaitFor([&] { return (found = SearchTopWindow(pid, className, true)) != nullptr; }, waitMs);
    return found;
}

// EnumChildWindows visits all descendants, not only direct children, so ids inside panels are
// found; the first window with the id in enumeration order is returned.
HWND Control(HWND top, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        top,
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) != s.id) return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // A failed or timed-out send returns 0, which callers cannot tell apart from a real result of
    // 0.
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kWaitMs, &result)) return 0;
    return static_cast<LRESULT>(result);
}

std::wstring Text(HWND window) {
    wchar_t text[1024] = {};
    // The system copies WM_GETTEXT text across processes, so a local buffer works here, unlike the
    // structure messages below; the length is clamped to 1023 units plus the null.
    const LRESULT length = Send(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return std::wstring(text, static_cast<size_t>(std::clamp<LRESULT>(length, 0, 1023)));
}

void SetText(HWND window, const std::wstring& text) {
    Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Click(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<size_t>(std::max(length, 0)));
}

LONG Style(HWND window) {
    return GetWindowLongW(window, GWL_STYLE);
}

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

RECT RectInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // Only child windows are mapped from screen coordinates to their parent's client coordinates,
    // treating the two corners as two points.
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) {
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT walks down the Z order, so the vector runs
    // from top to bottom.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, DWORD waitMs) {
    // #32770 is the dialog class, used here for message boxes; the first visible one of the
    // process is taken.
    const HWND box = WaitVisibleTopWindow(pid, L"#32770", waitMs);
    if (box == nullptr) return std::nullopt;
    MessageBoxInfo info;
    info.box = box;
    // 0xFFFF is the id of the static control that holds a message box's text.
    info.text = Text(GetDlgItem(box, 0xFFFF));
    info.title = Text(box);
    info.owner = GetWindow(box, GW_OWNER);
    return info;
}

bool AnswerMessageBox(HWND box, int buttonId) {
    // The click is posted, then the wait succeeds once the box is destroyed or hidden, within
    // kWaitMs.
    PostMessageW(GetDlgItem(box, buttonId), BM_CLICK, 0, 0);
    return WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

HWND FindPopupMenu(DWORD pid) {
    // #32768 is the system class of popup menus, and only a visible one counts.
    return SearchTopWindow(pid, L"#32768", true);
}

std::vector<ComboItem> ComboItems(HWND comboEx) {
    std::vector<ComboItem> items;
    const RemoteBuffer buffer(comboEx, kTextOffset + kTextUnits * sizeof(wchar_t));
    if (!buffer.valid()) return items;
    const auto count = static_cast<int>(Send(comboEx, CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = i;
        item.pszText = reinterpret_cast<wchar_t*>(buffer.at(kTextOffset));
        item.cchTextMax = kTextUnits;
        const wchar_t empty = L'\0';
        // The text area is blanked before each item, so an item that returns no text reads as
        // empty rather than as the previous item's text.
        buffer.Write(kTextOffset, &empty, sizeof(empty));
        buffer.Write(0, &item, sizeof(item));
        // The address sent is the target's copy of the structure, and pszText inside it points
        // into the same remote block.
        Send(comboEx, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.at(0)));
        // Reading the structure back brings the image indexes that the control filled in.
        buffer.Read(0, &item, sizeof(item));
        items.push_back(ComboItem{ReadRemoteText(buffer), item.iImage, item.iSelectedImage});
    }
    return items;
}

std::wstring ListCell(HWND list, int row, int column) {
    const RemoteBuffer buffer(list, kTextOffset + kTextUnits * sizeof(wchar_t));
    if (!buffer.valid()) return {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.at(kTextOffset));
    item.cchTextMax = kTextUnits;
    const wchar_t empty = L'\0';
    buffer.Write(kTextOffset, &empty, sizeof(empty));
    buffer.Write(0, &item, sizeof(item));
    // The row travels in wParam, while the structure names the column through iSubItem.
    Send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.at(0)));
    return ReadRemoteText(buffer);
}

int ListRowCount(HWND list) {
    return static_cast<int>(Send(list, LVM_GETITEMCOUNT));
}

std::vector<ListColumn> ListColumns(HWND list) {
    std::vector<ListColumn> columns;
    const RemoteBuffer buffer(list, kTextOffset + kTextUnits * sizeof(wchar_t));
    if (!buffer.valid()) return columns;
    // The index rises until LVM_GETCOLUMNW returns 0 past the last column, which ends the loop.
    for (int i = 0;; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = reinterpret_cast<wchar_t*>(buffer.at(kTextOffset));
        column.cchTextMax = kTextUnits;
        // The structure is rewritten each round because the previous reply overwrote its fields in
        // the target.
        buffer.Write(0, &column, sizeof(column));
        if (Send(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.at(0))) == 0)
            break;
        buffer.Read(0, &column, sizeof(column));
        columns.push_back(ListColumn{ReadRemoteText(buffer), column.fmt, column.cx, column.iSubItem});
    }
    return columns;
}

std::vector<Tool> Tools(HWND tooltip) {
    std::vector<Tool> tools;
    const RemoteBuffer buffer(tooltip, kTextOffset + kTextUnits * sizeof(wchar_t));
    if (!buffer.valid()) return tools;
    for (int i = 0;; ++i) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.lpszText = reinterpret_cast<wchar_t*>(buffer.at(kTextOffset));
        buffer.Write(0, &tool, sizeof(tool));
        // TTM_ENUMTOOLSW returns 0 once the index passes the last tool.
        if (Send(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.at(0))) ==
            0) {
            break;
        }
        buffer.Read(0, &tool, sizeof(tool));
        tools.push_back(
            Tool{reinterpret_cast<HWND>(tool.uId), tool.hwnd, tool.uFlags, ReadRemoteText(buffer)});
    }
    return tools;
}

std::wstring ButtonNote(HWND button) {
    const RemoteBuffer buffer(button, kTextOffset + kTextUnits * sizeof(wchar_t));
    if (!buffer.valid()) return {};
    const DWORD capacity = kTextUnits;
    // BCM_GETNOTE takes a pointer to the capacity in wParam and the text buffer in lParam, so both
    // must live in the target block.
    buffer.Write(0, &capacity, sizeof(capacity));
    Send(button, BCM_GETNOTE, reinterpret_cast<WPARAM>(buffer.at(0)),
         reinterpret_cast<LPARAM>(buffer.at(kTextOffset)));
    return ReadRemoteText(buffer);
}

std::optional<SYSTEMTIME> PickerTime(HWND picker) {
    const RemoteBuffer buffer(picker, sizeof(SYSTEMTIME));
    if (!buffer.valid()) return std::nullopt;
    // Only GDT_VALID counts; a picker whose time is not set gives none.
    if (Send(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(buffer.at(0))) != GDT_VALID)
        return std::nullopt;
    SYSTEMTIME time{};
    buffer.Read(0, &time, sizeof(time));
    return time;
}

Program::Program(const std::wstring& exePath) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // The path is quoted as the first argument so spaces in it survive; CreateProcessW may write
    // to the command line, hence the writable string data.
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        // On failure process_ stays null, so started() is false and the destructor does nothing.
        return;
    }
    // The thread handle is not needed and is closed at once; the process handle is kept for waits.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
}

Program::~Program() {
    if (process_ == nullptr) return;
    // WaitExit(0) only polls, so a process that has already ended is just closed.
    if (!WaitExit(0)) {
        // Message boxes first: the start screen cannot close while one is open.
        while (const HWND box = FindTopWindow(pid_, L"#32770")) {
            // A box that does not go away stops the loop, so the destructor cannot spin forever.
            if (!AnswerMessageBox(box)) break;
        }
        if (const HWND start = FindTopWindow(pid_, L"StartScreenWin")) PostMessageW(start, WM_CLOSE, 0, 0);
        // Five seconds after WM_CLOSE, a process that is still running is terminated with exit
        // code 1.
        if (!WaitExit(5000)) TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

std::optional<DWORD> Program::WaitExit(DWORD waitMs) {
    // A timeout or failure gives none; the exit code is read only once the handle is signalled.
    if (WaitForSingleObject(process_, waitMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

}  // namespace kalmo::ui_test
