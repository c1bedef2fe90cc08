// What the seven top-level windows share: class registration and creation, control creation from a
// table, the client-size fix, label colouring, centring, context menus, panels, the common procedure
// skeleton and the message loop.
#pragma once

#include <windows.h>

#include <span>

namespace kalmo::ui {

inline HMENU IssueMenu = nullptr;  // "New Issue", "Edit Issue", "Delete Issue(s)"
inline HMENU AppMenu = nullptr;    // "Edit App"

inline constexpr int kNewIssueCommand = 301;
inline constexpr int kEditIssueCommand = 302;
inline constexpr int kDeleteIssuesCommand = 303;
inline constexpr int kEditAppCommand = 305;

// A top-level window: its class, title, style, client size and background. A background system
// colour (COLOR_...) wins over the RGB colour when it is not negative.
struct TopWindowLayout {
    const wchar_t* className;
    const wchar_t* title;
    DWORD style;
    int clientWidth;
    int clientHeight;
    COLORREF background;
    int systemBackground = -1;
};

// Registers the window's class and creates it hidden, owned by the start screen when that exists.
HWND CreateTopWindow(const TopWindowLayout& layout, WNDPROC procedure);

// One child control. parent null means the top-level window being populated; otherwise it points to
// the handle of a panel created earlier in the same table. extra runs after a successful creation.
struct ControlLayout {
    HWND* handle;
    DWORD exStyle;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    int x;
    int y;
    int width;
    int height;
    int id;
    HWND* parent;
    bool font;
    void (*extra)(HWND control);
};

// Creates the controls in table order (which is also their tab order). A control that cannot be
// created is reported and skipped.
void CreateControls(HWND top, std::span<const ControlLayout> controls);

// An icon resource of this program at the given size (0 × 0: its natural size, the system's icon
// size); null when missing.
HICON LoadIconResource(int id, int width, int height);
void SetButtonIcon(HWND button, int iconId, int width, int height);
void SetPictureIcon(HWND picture, int iconId, int width, int height);
// A tooltip window serving exactly this button; owned by the button's top-level window.
HWND AttachTooltip(HWND button, const wchar_t* text);
// Replaces a panel's procedure so that its messages reach its top-level window's procedure.
void ForwardPanelMessages(HWND panel);

// Resizes a window so that its width and height at creation become its client size.
void FitClientArea(HWND window);
// The brush of the colour under the top-left pixel of the control's parent, kept in LabelBrush.
HBRUSH MatchParentBrush(HWND control, HDC dc, bool transparentText);
// Centres the window on the primary screen, shifted by dx and dy.
void CentreWindow(HWND window, int dx, int dy);

void BuildPopupMenus();
// Binds the issue list to IssueMenu and the application list to AppMenu: a right-click on either
// opens its menu.
void BindContextMenus(HWND issueList, HWND appList);
void ShowContextMenu(HWND source, LPARAM position, HWND owner);

// What the common procedure does for one window besides the shared messages.
struct SkeletonRules {
    bool hideOnClose = true;
    bool colourButtons = false;
};

// The messages every window handles alike; everything else goes to DefWindowProcW.
LRESULT SkeletonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, SkeletonRules rules);

// The low 16 bits of a WM_COMMAND's wParam, as a signed value.
inline int CommandId(WPARAM wParam) {
    return static_cast<short>(LOWORD(wParam));
}

// Hands one message to its window, routing dialog keys (Tab, Shift+Tab) through ActiveTopWindow.
void DispatchProgramMessage(MSG& message);

// Runs until the quit message; returns its exit code.
int RunMessageLoop();

// The program's message boxes go through this pointer, so that a test inside the process can answer
// them without a box on the screen.
using MessageBoxFunction = int(WINAPI*)(HWND owner, LPCWSTR text, LPCWSTR title, UINT type);
inline MessageBoxFunction ShowMessageBox = &MessageBoxW;

// The release of Enter acts in a window only when the key went down after the window was shown: a window
// opened by an Enter press elsewhere (a menu item, a button) must not act on the release of that press.
class EnterRelease {
public:
    // At WM_SHOWWINDOW with wParam TRUE.
    void Shown() { heldAtShow_ = GetKeyState(VK_RETURN) < 0; }
    // At WM_KEYUP of VK_RETURN: true when the release is this window's to act on.
    bool Take() {
        const bool mine = !heldAtShow_;
        heldAtShow_ = false;
        return mine;
    }

private:
    bool heldAtShow_ = false;
};

}  // namespace kalmo::ui
