// The window's remembered placement (window_memory.h).
#include "app/settings/window_memory.h"

#include <vector>

#include "app/settings/app_settings.h"
#include "app/state/app_state.h"
#include "settings/placement.h"

namespace {

// Carries the placement between the window and AppSettings().window. RememberWindowPlacement fills
// that record; RestoreWindowPlacement and StartShowCommand read it, both through PlacementUsable,
// which asks for the monitors anew each time. These two must be given the same withFile, or the
// window could be maximized without having its remembered size to go back to.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back(
            {r.left, r.top, r.right, r.bottom});
    }
    return TRUE;
}

std::vector<ScreenRect> Monitors() {
    std::vector<ScreenRect> monitors;
    // The callback runs before this call returns, so it can be given the address of the local
    // vector.
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// The remembered placement, when there is one and it lies on a monitor now.
bool PlacementUsable(const WindowPlacementSetting& saved) {
    if (!saved.present) return false;
    const ScreenRect rect{saved.left, saved.top, saved.left + saved.width,
                          saved.top + saved.height};
    return PlacementIsVisible(rect, Monitors());
}

}  // namespace

void RestoreWindowPlacement(HWND window, bool withFile) {
    const WindowPlacementSetting& saved = AppSettings().window;
    if (!PlacementUsable(saved)) return;
    if (withFile) {
        SetWindowPos(window, nullptr, saved.left, saved.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    SetWindowPos(window, nullptr, saved.left, saved.top, saved.width, saved.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int StartShowCommand(int showCommand, bool withFile) {
    const WindowPlacementSetting& saved = AppSettings().window;
    const bool maximized = !withFile && saved.maximized && PlacementUsable(saved);
    // Other show commands, such as a start as a minimized window, are kept as they are.
    if (maximized && (showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT))
        return SW_SHOWMAXIMIZED;
    return showCommand;
}

void RememberWindowPlacement(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // In full screen, the placement to keep is the one from before it.
    if (app.fullScreen.active)
        placement = app.fullScreen.placement;
    else if (!GetWindowPlacement(window, &placement))
        return;
    const RECT& r = placement.rcNormalPosition;
    WindowPlacementSetting& saved = AppSettings().window;
    // An empty rectangle is marked as not present, so that PlacementUsable turns it down at the
    // next start.
    saved.present = r.right > r.left && r.bottom > r.top;
    saved.left = r.left;
    saved.top = r.top;
    saved.width = r.right - r.left;
    saved.height = r.bottom - r.top;
    // Minimized is not remembered as such: the window counts as maximized only if restoring it
    // would have maximized it.
    saved.maximized =
        placement.showCmd == SW_SHOWMAXIMIZED ||
        (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
}
