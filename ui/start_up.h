// Building the program's windows at start-up.
#pragma once

namespace kalmo::ui {

// Common controls, the popup menus, the seven windows with their controls in start-up order, the
// context-menu bindings, the button styles of old systems and the centring.
void BuildProgramWindows();

// BuildProgramWindows, then the stored settings in the connect window, the initial date range and the
// editor's fixed items.
void StartUp();

}  // namespace kalmo::ui
