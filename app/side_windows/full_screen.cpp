// Full screen (full_screen.h). The window itself becomes a borderless popup
// over its monitor; the canvas drops the panel and draws on black.
#include "app/side_windows/full_screen.h"

#include "app/display/view_commands.h"
#include "app/document/document.h"
#include "app/settings/recent_menu.h"
#include "app/state/app_state.h"
#include "view/canvas.h"
#include "view/panel.h"

namespace {

void DrawWholeView(HWND window) {
    const Document& document = app.document;
    DrawPanelBackground(app.canvas);
    RenderImage(app.canvas, document.current, document.selection.rect, document.selection.line);
    DrawFileInfo(app.canvas, document.current, document.selection.rect, document.selection.line);
    ShowImageChange(window);
}

}  // namespace

bool InFullScreen() {
    return app.fullScreen.active;
}

void ToggleFullScreen(HWND window) {
    if (LeaveFullScreen(window) || !ImageLoaded()) return;
    FullScreenRecord& saved = app.fullScreen;
    saved.placement.length = sizeof saved.placement;
    if (!GetWindowPlacement(window, &saved.placement)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    saved.active = true;
    saved.style = GetWindowLongPtrW(window, GWL_STYLE);
    saved.menu = GetMenu(window);
    saved.viewport = app.canvas.viewport;
    saved.planes = app.document.current.red;

    // The canvas's new geometry first, so that the WM_SIZE of the move lays
    // the view out without the panel.
    app.canvas.fullScreen = true;
    app.canvas.viewport = Viewport{};
    app.canvas.viewport.fitsView = true;
    SetMenu(window, nullptr);
    SetWindowLongPtrW(window, GWL_STYLE, (saved.style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    RECT client;
    GetClientRect(window, &client);
    ResizeCanvas(app.canvas, window, client.right, client.bottom);
    DrawWholeView(window);
}

bool LeaveFullScreen(HWND window) {
    FullScreenRecord& saved = app.fullScreen;
    if (!saved.active) return false;
    saved.active = false;
    app.canvas.fullScreen = false;
    SetWindowLongPtrW(window, GWL_STYLE, saved.style);
    SetMenu(window, saved.menu);
    // The menus did not follow the steps made meanwhile.
    EnableImageMenus(window, ImageLoaded());
    RebuildRecentMenu(window);
    const bool sameImage = app.document.current.red == saved.planes;
    if (sameImage) app.canvas.viewport = saved.viewport;
    SetWindowPlacement(window, &saved.placement);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    // Another picture since: the window fits it as after a load.
    if (!sameImage && ImageLoaded()) PlaceWindowForImage(window);
    RECT client;
    GetClientRect(window, &client);
    if (client.right != app.canvas.totalWidth || client.bottom != app.canvas.totalHeight)
        ResizeCanvas(app.canvas, window, client.right, client.bottom);
    DrawWholeView(window);
    ShowImageTitle(window);
    return true;
}
