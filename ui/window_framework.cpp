/*
 * Provides the window plumbing shared by every window of the program. CreateTopWindow registers a
 * class per window and creates it owned by the start screen; CreateControls builds children from
 * layout tables. SkeletonProcedure is the default handler each window procedure falls back to, and
 * panels subclassed by ForwardPanelMessages hand their messages to their top window's class
 * procedure. State shared across calls is the two context-menu bindings, the single LabelBrush and
 * ActiveTopWindow, which the message loop uses for dialog keys.
 */
#include "ui/window_framework.h"

#include "ui/program_state.h"

#include <commctrl.h>
#include <windowsx.h>

#include <array>

namespace kalmo::ui {
namespace {

// Both fields stay null until BindContextMenus runs, and a null list matches no source.
struct MenuBinding {
    HWND list = nullptr;
    HMENU menu = nullptr;
};

// Tested in binding order: the issue list first, then the application list.
std::array<MenuBinding, 2> ContextMenuBindings;

HINSTANCE ModuleInstance() {
    return GetModuleHandleW(nullptr);
}

void RegisterTopWindowClass(const TopWindowLayout& layout, WNDPROC procedure) {
    const int iconWidth = GetSystemMetrics(SM_CXSMICON);
    const int iconHeight = GetSystemMetrics(SM_CYSMICON);
    const COLORREF colour =
        layout.systemBackground >= 0 ? GetSysColor(layout.systemBackground) : layout.background;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // CS_DBLCLKS makes the windows receive double-click messages.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ModuleInstance();
    windowClass.hIcon = LoadIconResource(201, iconWidth, iconHeight);
    windowClass.hIconSm = LoadIconResource(201, iconWidth, iconHeight);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(colour);
    windowClass.lpszClassName = layout.className;
    RegisterClassExW(&windowClass);
}

LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONTEXTMENU) {
        ShowContextMenu(reinterpret_cast<HWND>(wParam), lParam, panel);
        return 0;
    }
    // The panel never runs the static control's own procedure: its top-level window's procedure gets
    // every message, with the panel's handle, so the notices of the controls inside arrive there.
    const HWND top = GetAncestor(panel, GA_ROOT);
    // This is the procedure registered with the top window's class, whatever the top window's own
    // procedure is now.
    const auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(top, GCLP_WNDPROC));
    return CallWindowProcW(procedure, panel, message, wParam, lParam);
}

}  // namespace

HWND CreateTopWindow(const TopWindowLayout& layout, WNDPROC procedure) {
    RegisterTopWindowClass(layout, procedure);
    // The start screen is created fourth: the windows before it have no owner, those after it have it.
    return CreateWindowExW(0, layout.className, layout.title, layout.style, 0, 0, layout.clientWidth,
                           layout.clientHeight, StartScreen, nullptr, ModuleInstance(), nullptr);
}

void CreateControls(HWND top, std::span<const ControlLayout> controls) {
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (const ControlLayout& layout : controls) {
        // The parent is read through its pointer now, so it must already have been created.
        const HWND parent = layout.parent != nullptr ? *layout.parent : top;
        const HWND control = CreateWindowExW(layout.exStyle, layout.className, layout.text, layout.style,
                                             layout.x, layout.y, layout.width, layout.height, parent,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)),
                                             ModuleInstance(), nullptr);
        *layout.handle = control;
        if (control == nullptr) {
            ShowMessageBox(top, L"Handle Error !", L"Error", MB_ICONERROR);
            continue;
        }
        // FALSE: no redraw, since the control has not been painted yet.
        if (layout.font) SendMessageW(control, WM_SETFONT, font, FALSE);
        if (layout.extra != nullptr) layout.extra(control);
    }
}

HICON LoadIconResource(int id, int width, int height) {
    // An icon file holds several sizes: its natural size is the system's icon size, whose image is
    // picked from the file (the first image may be a 256-pixel PNG that a zero size would load).
    const UINT flags = width == 0 && height == 0 ? LR_DEFAULTCOLOR | LR_DEFAULTSIZE : LR_DEFAULTCOLOR;
    return static_cast<HICON>(
        LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, flags));
}

void SetButtonIcon(HWND button, int iconId, int width, int height) {
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(LoadIconResource(iconId, width, height)));
}

void SetPictureIcon(HWND picture, int iconId, int width, int height) {
    SendMessageW(picture, STM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(LoadIconResource(iconId, width, height)));
}

HWND AttachTooltip(HWND button, const wchar_t* text) {
    const HWND top = GetAncestor(button, GA_ROOT);
    const HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top, nullptr, ModuleInstance(), nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId the button's handle, and TTF_SUBCLASS lets the tip watch the button's
    // mouse messages without relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = top;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tip;
}

void ForwardPanelMessages(HWND panel) {
    // The static control's own procedure is dropped and never called again.
    SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PanelProcedure));
}

void FitClientArea(HWND window) {
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    const BOOL hasMenu = GetMenu(window) != nullptr;
    RECT outer;
    GetWindowRect(window, &outer);
    // The current outer size is treated as the wanted client size. A 723 × 403 window grows by its
    // frame and caption until the client area is 723 × 403.
    RECT wanted{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    AdjustWindowRectEx(&wanted, style, hasMenu, exStyle);
    SetWindowPos(window, nullptr, 0, 0, wanted.right - wanted.left, wanted.bottom - wanted.top,
                 SWP_NOZORDER | SWP_NOMOVE);
}

HBRUSH MatchParentBrush(HWND control, HDC dc, bool transparentText) {
    // Only static controls ask for transparent text; buttons keep their background mode.
    if (transparentText) SetBkMode(dc, TRANSPARENT);
    // The previous brush is deleted first, so only one exists and a returned brush lasts until the
    // next request.
    if (LabelBrush != nullptr) DeleteObject(LabelBrush);
    const HWND parent = GetParent(control);
    const HDC parentDc = GetDC(parent);
    // The parent's top-left pixel is taken as its background colour.
    const COLORREF colour = GetPixel(parentDc, 0, 0);
    ReleaseDC(parent, parentDc);
    LabelBrush = CreateSolidBrush(colour);
    return LabelBrush;
}

void CentreWindow(HWND window, int dx, int dy) {
    RECT outer;
    GetWindowRect(window, &outer);
    // On a 1920 × 1080 screen with dy -100, a 739 × 442 window lands at x 591 and y 219, 100
    // pixels above centre.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2 + dx - (outer.right - outer.left) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2 + dy - (outer.bottom - outer.top) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void BuildPopupMenus() {
    IssueMenu = CreatePopupMenu();
    // These ids reach the main window's OnCommand as WM_COMMAND messages from the menu.
    AppendMenuW(IssueMenu, MF_STRING, kNewIssueCommand, L"New Issue");
    AppendMenuW(IssueMenu, MF_STRING, kEditIssueCommand, L"Edit Issue");
    AppendMenuW(IssueMenu, MF_STRING, kDeleteIssuesCommand, L"Delete Issue(s)");
    AppMenu = CreatePopupMenu();
    AppendMenuW(AppMenu, MF_STRING, kEditAppCommand, L"Edit App");
}

void BindContextMenus(HWND issueList, HWND appList) {
    // Called after all windows exist, since the list handles are only known then.
    ContextMenuBindings = {MenuBinding{issueList, IssueMenu}, MenuBinding{appList, AppMenu}};
}

void ShowContextMenu(HWND source, LPARAM position, HWND owner) {
    for (const MenuBinding& binding : ContextMenuBindings) {
        if (binding.list != nullptr && binding.list == source) {
            if (binding.menu != nullptr) {
                // The position is in screen coordinates from WM_CONTEXTMENU, and chosen items are
                // sent to the owner as WM_COMMAND; a panel owner forwards them to its top window.
                TrackPopupMenuEx(binding.menu, TPM_LEFTBUTTON, GET_X_LPARAM(position), GET_Y_LPARAM(position),
                                 owner, nullptr);
            }
            return;
        }
    }
}

LRESULT SkeletonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, SkeletonRules rules) {
    switch (message) {
        case WM_CREATE:
            FitClientArea(window);
            return 0;
        case WM_ACTIVATE:
            // No default processing: activation does not move the keyboard focus into the window.
            ActiveTopWindow = wParam != 0 ? window : nullptr;
            return 0;
        case WM_CLOSE:
            // When hideOnClose is off, the message falls through to DefWindowProcW, which destroys
            // the window.
            if (!rules.hideOnClose) break;
            ShowWindow(window, SW_HIDE);
            return 0;
        case WM_CONTEXTMENU:
            ShowContextMenu(reinterpret_cast<HWND>(wParam), lParam, window);
            return 0;
        case WM_NOTIFY:
            // Notices are swallowed; windows that need them handle WM_NOTIFY before falling back
            // here.
            return 0;
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<LRESULT>(
                MatchParentBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), true));
        case WM_CTLCOLORBTN:
            if (!rules.colourButtons) break;
            return reinterpret_cast<LRESULT>(
                MatchParentBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), false));
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void DispatchProgramMessage(MSG& message) {
    // IsDialogMessageW handles tab and dialog keys for the active window, and a message it
    // consumes is not dispatched again.
    if (ActiveTopWindow != nullptr && IsDialogMessageW(ActiveTopWindow, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchProgramMessage(message);
    return static_cast<int>(message.wParam);
}

}  // namespace kalmo::ui
