// Drives Kalmo.exe from another process of the same Wine prefix: starts it, finds its windows by class,
// reads and writes controls, clicks buttons and answers message boxes. Every wait is bounded.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalmo::ui_test {

inline constexpr DWORD kWaitMs = 15000;

// A Unix path as the Windows side sees it through drive Z:.
std::wstring WindowsPath(std::string_view unixPath);
// An environment variable of the test, empty when unset.
std::wstring Environment(const wchar_t* name);
std::string Narrow(std::wstring_view text);

// Polls until the condition holds or the time is up; the condition's last answer.
bool WaitFor(const std::function<bool()>& condition, DWORD waitMs = kWaitMs);

// A top-level window of the process (any process for pid 0) with that class; null when none.
HWND FindTopWindow(DWORD pid, const wchar_t* className);
HWND WaitTopWindow(DWORD pid, const wchar_t* className, DWORD waitMs = kWaitMs);
HWND WaitVisibleTopWindow(DWORD pid, const wchar_t* className, DWORD waitMs = kWaitMs);
// The descendant control with that id (panels are searched too); null when none.
HWND Control(HWND top, int id);

// Messages sent with a bound: a target that does not answer in time gives 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
std::wstring Text(HWND window);
void SetText(HWND window, const std::wstring& text);
// Posted, so that a modal box opened by the click does not block the driver.
void Click(HWND button);
std::wstring ClassName(HWND window);
LONG Style(HWND window);
SIZE ClientSize(HWND window);
// The window's outer rectangle in its parent's client coordinates (screen coordinates for top level).
RECT RectInParent(HWND window);
// The direct children in Z order, which is their creation order and so their tab order.
std::vector<HWND> Children(HWND parent);

// A message box (#32770) of the process: its text, title and owner.
struct MessageBoxInfo {
    HWND box = nullptr;
    std::wstring text;
    std::wstring title;
    HWND owner = nullptr;
};
std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, DWORD waitMs = kWaitMs);
// Presses a button of the box and waits until it is gone.
bool AnswerMessageBox(HWND box, int buttonId = IDOK);
// A visible popup menu window (#32768) of the process; null when none.
HWND FindPopupMenu(DWORD pid);

// Items of an extended combo box or a list view, read through a buffer in the target process.
struct ComboItem {
    std::wstring text;
    int image = -1;
    int selectedImage = -1;
};
std::vector<ComboItem> ComboItems(HWND comboEx);
std::wstring ListCell(HWND list, int row, int column);
int ListRowCount(HWND list);
struct ListColumn {
    std::wstring title;
    int format = -1;
    int width = -1;
    int subItem = -1;
};
std::vector<ListColumn> ListColumns(HWND list);
// The tools of a tooltip window: the tool id (a button handle) and its text.
struct Tool {
    HWND id = nullptr;
    HWND window = nullptr;
    UINT flags = 0;
    std::wstring text;
};
std::vector<Tool> Tools(HWND tooltip);
std::wstring ButtonNote(HWND button);
std::optional<SYSTEMTIME> PickerTime(HWND picker);

// A running Kalmo.exe started from a folder of its own; asked to close (and ended when it will not)
// when the object goes.
class Program {
public:
    explicit Program(const std::wstring& exePath);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    bool started() const { return process_ != nullptr; }
    DWORD pid() const { return pid_; }
    HWND Window(const wchar_t* className) const { return WaitTopWindow(pid_, className); }
    // Waits for the process to end; its exit code, or none when it still runs.
    std::optional<DWORD> WaitExit(DWORD waitMs = kWaitMs);

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

}  // namespace kalmo::ui_test
