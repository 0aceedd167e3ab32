// Window placement, zoom, scrolling and the scroll bars of the main window.
#include "app/display/view_commands.h"

#include <algorithm>

#include "app/resources/menu_ids.h"
#include "app/state/app_state.h"
#include "view/canvas.h"
#include "view/panel.h"

namespace {

// An image of zero width or height has nothing to zoom or scroll.
bool ImageHasPixels() {
    const ImageRecord& image = app.document.current;
    return image.red != nullptr && image.Width() > 0 && image.Height() > 0;
}

HWND Bar(HWND window, int id) {
    return GetDlgItem(window, id);
}

// One scroll bar: shown or hidden, placed along the view's edge, and its
// range, page and position from the layout.
void SyncBar(HWND window, int id, bool shown, int x, int y, int width, int height, int64_t content,
             int page, int64_t position) {
    HWND bar = Bar(window, id);
    if (bar == nullptr) return;
    // The bar's own state, not IsWindowVisible: the main window may itself be
    // hidden (during creation).
    const bool visible = (GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE) != 0;
    if (!shown) {
        if (visible) ShowWindow(bar, SW_HIDE);
        return;
    }
    MoveWindow(bar, x, y, width, height, TRUE);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = static_cast<int>(content - 1);
    info.nPage = static_cast<UINT>(page);
    info.nPos = static_cast<int>(position);
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    if (!visible) ShowWindow(bar, SW_SHOWNA);
}

void SyncScrollBars(HWND window) {
    const Canvas& canvas = app.canvas;
    const ViewLayout& layout = canvas.layout;
    const int bar = canvas.barThickness;
    SyncBar(window, kHorizontalBarId, layout.horizontalBar, 0, canvas.viewHeight - bar,
            layout.visibleWidth, bar, layout.contentWidth, layout.visibleWidth,
            canvas.viewport.scrollX);
    SyncBar(window, kVerticalBarId, layout.verticalBar, canvas.viewWidth - bar, 0, bar,
            layout.visibleHeight, layout.contentHeight, layout.visibleHeight,
            canvas.viewport.scrollY);
}

void UpdateTitle(HWND window) {
    if (ImageHasPixels()) ShowImageTitle(window);
}

// The image, the bars, the title when the zoom is no longer before, and with
// readout the readout for what now lies under the cursor.
void RedrawView(HWND window, Zoom before, bool readout) {
    RenderImage(app.canvas, app.document.current, app.document.selection.rect,
                app.document.selection.line);
    SyncScrollBars(window);
    if (!(app.canvas.viewport.zoom == before)) UpdateTitle(window);
    if (readout && app.canvas.readoutShown)
        DrawPixelReadout(app.canvas, app.document.current, app.canvas.readoutX,
                         app.canvas.readoutY);
    InvalidateRect(window, nullptr, FALSE);
}

// After a scroll or a zoom.
void ShowViewChange(HWND window, Zoom before) {
    RedrawView(window, before, true);
}

void ScrollViewTo(HWND window, int64_t x, int64_t y) {
    if (!ImageHasPixels()) return;
    Viewport& viewport = app.canvas.viewport;
    const int64_t oldX = viewport.scrollX;
    const int64_t oldY = viewport.scrollY;
    viewport.scrollX = x;
    viewport.scrollY = y;
    ClampScroll(viewport, app.canvas.layout);
    if (viewport.scrollX == oldX && viewport.scrollY == oldY) return;
    ShowViewChange(window, viewport.zoom);
}

void ScrollViewBy(HWND window, int64_t dx, int64_t dy) {
    const Viewport& viewport = app.canvas.viewport;
    ScrollViewTo(window, viewport.scrollX + dx, viewport.scrollY + dy);
}

// Zooms about view pixel (x, y).
void ZoomViewTo(HWND window, Zoom zoom, int x, int y) {
    if (!ImageHasPixels()) return;
    const Zoom before = app.canvas.viewport.zoom;
    ZoomImageView(app.canvas, app.document.current, zoom, x, y);
    ShowViewChange(window, before);
}

POINT ViewCentre() {
    return {app.canvas.layout.visibleWidth / 2, app.canvas.layout.visibleHeight / 2};
}

void StepZoom(HWND window, int direction, POINT about) {
    const Zoom zoom = NextZoom(app.canvas.viewport.zoom, direction, app.document.current.Width(),
                               app.document.current.Height());
    if (zoom == app.canvas.viewport.zoom) return;
    ZoomViewTo(window, zoom, about.x, about.y);
}

void FitView(HWND window) {
    if (!ImageHasPixels()) return;
    const Zoom before = app.canvas.viewport.zoom;
    app.canvas.viewport.fitsView = true;
    ShowViewChange(window, before);
}

// Most of a view: all of it but one scroll step, so that a little of what was
// seen stays in sight.
int64_t PageOf(int visible) {
    return std::max(visible - kScrollStep, std::max(visible / 2, 1));
}

}  // namespace

void CreateViewScrollBars(HWND window) {
    const HINSTANCE instance =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_HORZ, 0, 0, 0, 0, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHorizontalBarId)), instance,
                    nullptr);
    CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, 0, 0, 0, 0, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kVerticalBarId)), instance,
                    nullptr);
}

void PlaceWindowForImage(HWND window) {
    const SIZE wanted = CanvasSizeForImage(app.document.current);
    // A maximized (or minimized) window keeps its size; the zoom then asks
    // whether the image fits the client area as it is.
    const bool keepSize = IsZoomed(window) || IsIconic(window);
    RECT outer;
    GetWindowRect(window, &outer);
    RECT client;
    GetClientRect(window, &client);
    const SIZE extra{(outer.right - outer.left) - client.right,
                     (outer.bottom - outer.top) - client.bottom};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const int width = wanted.cx + extra.cx;
    const int height = wanted.cy + extra.cy;
    const bool fits = keepSize ? wanted.cx <= client.right && wanted.cy <= client.bottom
                               : width <= workWidth && height <= workHeight;

    // The new view before the resize, so that WM_SIZE draws with it.
    app.canvas.viewport = Viewport{};
    app.canvas.viewport.fitsView = !fits;
    if (!keepSize) {
        // Up and left first, as far as the work area's corner; then smaller.
        const int left = std::max<int>(work.left, std::min<int>(outer.left, work.right - width));
        const int top = std::max<int>(work.top, std::min<int>(outer.top, work.bottom - height));
        const int outerWidth = std::min(width, workWidth);
        const int outerHeight = std::min(height, workHeight);
        // The canvas first, at the client size the move will give, so that
        // the WM_SIZE it sends finds nothing to redraw: the caller draws once.
        ResizeCanvas(app.canvas, window, outerWidth - extra.cx, outerHeight - extra.cy);
        SetWindowPos(window, nullptr, left, top, outerWidth, outerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(window, &client);
    }
    // A wrapped menu bar or the minimum size can give another client size;
    // WM_SIZE has then resized the canvas already.
    if (client.right != app.canvas.totalWidth || client.bottom != app.canvas.totalHeight)
        ResizeCanvas(app.canvas, window, client.right, client.bottom);
    LayOutImageView(app.canvas, app.document.current);
    SyncScrollBars(window);
}

void OnViewSize(HWND window, WPARAM type) {
    if (type == SIZE_MINIMIZED || app.canvas.dc == nullptr) return;
    RECT client;
    GetClientRect(window, &client);
    if (client.right == app.canvas.totalWidth && client.bottom == app.canvas.totalHeight) return;
    const Zoom before = app.canvas.viewport.zoom;
    // The panel is drawn anew, which wipes the readout: keep whether it showed.
    const bool readoutShown = app.canvas.readoutShown;
    ResizeCanvas(app.canvas, window, client.right, client.bottom);
    DrawPanelBackground(app.canvas);
    if (ImageHasPixels())
        DrawFileInfo(app.canvas, app.document.current, app.document.selection.rect,
                     app.document.selection.line);
    app.canvas.readoutShown = readoutShown;
    RedrawView(window, before, true);
}

void LimitWindowSize(HWND window, MINMAXINFO* limits) {
    RECT frame{0, 0, kMinClientWidth, kMinClientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    limits->ptMinTrackSize.x = frame.right - frame.left;
    limits->ptMinTrackSize.y = frame.bottom - frame.top;
}

bool RunViewCommand(HWND window, int id) {
    switch (id) {
        case IDM_VIEW_ZOOM_IN:
            if (ImageHasPixels()) StepZoom(window, 1, ViewCentre());
            return true;
        case IDM_VIEW_ZOOM_OUT:
            if (ImageHasPixels()) StepZoom(window, -1, ViewCentre());
            return true;
        case IDM_VIEW_ACTUAL_SIZE:
            ZoomViewTo(window, kActualSize, ViewCentre().x, ViewCentre().y);
            return true;
        case IDM_VIEW_FIT:
            FitView(window);
            return true;
    }
    return false;
}

void OnViewScroll(HWND window, HWND bar, int request) {
    const int id = GetDlgCtrlID(bar);
    if (id != kHorizontalBarId && id != kVerticalBarId) return;
    const bool horizontal = id == kHorizontalBarId;
    const ViewLayout& layout = app.canvas.layout;
    const Viewport& viewport = app.canvas.viewport;
    const int64_t position = horizontal ? viewport.scrollX : viewport.scrollY;
    const int64_t page = PageOf(horizontal ? layout.visibleWidth : layout.visibleHeight);
    const int64_t end = horizontal ? layout.maxScrollX : layout.maxScrollY;
    int64_t target = position;
    switch (request) {
        case SB_LINEUP:
            target = position - kScrollStep;
            break;
        case SB_LINEDOWN:
            target = position + kScrollStep;
            break;
        case SB_PAGEUP:
            target = position - page;
            break;
        case SB_PAGEDOWN:
            target = position + page;
            break;
        case SB_TOP:
            target = 0;
            break;
        case SB_BOTTOM:
            target = end;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The 32-bit position, not the message's 16 bits.
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(bar, SB_CTL, &info);
            target = info.nTrackPos;
            break;
        }
        default:
            return;
    }
    if (horizontal)
        ScrollViewTo(window, target, viewport.scrollY);
    else
        ScrollViewTo(window, viewport.scrollX, target);
}

void OnViewWheel(HWND window, int delta, WORD keys, POINT point, bool horizontalWheel) {
    if (!ImageHasPixels() || delta == 0) return;
    if ((keys & MK_CONTROL) != 0 && !horizontalWheel) {
        ScreenToClient(window, &point);
        const ViewLayout& layout = app.canvas.layout;
        // Over the panel or a scroll bar the view's centre stands in.
        const bool overView = point.x >= 0 && point.y >= 0 && point.x < layout.visibleWidth &&
                              point.y < layout.visibleHeight;
        StepZoom(window, delta > 0 ? 1 : -1, overView ? point : ViewCentre());
        return;
    }
    // Wheel up (positive) shows what lies above; a tilt to the right (positive
    // horizontal delta) what lies to the right.
    const int64_t distance = static_cast<int64_t>(delta) * 3 * kScrollStep / WHEEL_DELTA;
    if (horizontalWheel)
        ScrollViewBy(window, distance, 0);
    else if ((keys & MK_SHIFT) != 0)
        ScrollViewBy(window, -distance, 0);
    else
        ScrollViewBy(window, 0, -distance);
}

bool OnViewKey(HWND window, WPARAM key) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const ViewLayout& layout = app.canvas.layout;
    const Viewport& viewport = app.canvas.viewport;
    switch (key) {
        case VK_LEFT:
            ScrollViewBy(window, -kScrollStep, 0);
            return true;
        case VK_RIGHT:
            ScrollViewBy(window, kScrollStep, 0);
            return true;
        case VK_UP:
            ScrollViewBy(window, 0, -kScrollStep);
            return true;
        case VK_DOWN:
            ScrollViewBy(window, 0, kScrollStep);
            return true;
        case VK_PRIOR:
            ScrollViewBy(window, 0, -PageOf(layout.visibleHeight));
            return true;
        case VK_NEXT:
            ScrollViewBy(window, 0, PageOf(layout.visibleHeight));
            return true;
        case VK_HOME:
            ScrollViewTo(window, control ? 0 : viewport.scrollX, 0);
            return true;
        case VK_END:
            ScrollViewTo(window, control ? layout.maxScrollX : viewport.scrollX, layout.maxScrollY);
            return true;
    }
    return false;
}

void ShowImageChange(HWND window, bool sizeChanged) {
    if (sizeChanged) {
        // The panel's file lines and the readout are drawn anew, as after a
        // load; the view is laid out for the new size, and the window keeps
        // its size and place.
        const Zoom before = app.canvas.viewport.zoom;
        const bool readoutShown = app.canvas.readoutShown;
        DrawPanelBackground(app.canvas);
        DrawFileInfo(app.canvas, app.document.current, app.document.selection.rect,
                     app.document.selection.line);
        app.canvas.readoutShown = readoutShown;
        RedrawView(window, before, true);
        UpdateTitle(window);
        return;
    }
    // The readout keeps its old values until the mouse next moves.
    RedrawView(window, app.canvas.viewport.zoom, false);
}

void ShowImageTitle(HWND window) {
    const Document& document = app.document;
    UpdateWindowTitle(window, document.current, app.canvas.viewport.zoom, document.folderPlace,
                      document.folderCount);
}
