// The main window's selection (selection_commands.h).
#include "app/selection/selection_commands.h"

#include <windowsx.h>

#include <cstdlib>
#include <string>

#include "app/display/view_commands.h"
#include "app/document/document.h"
#include "app/resources/menu_ids.h"
#include "app/side_windows/results_window.h"
#include "app/state/app_state.h"
#include "image/file_info.h"
#include "ops/region_stats.h"
#include "viewport/selection_rect.h"

namespace {

int32_t ImageWidth() {
    return app.document.current.Width();
}
int32_t ImageHeight() {
    return app.document.current.Height();
}

// The point in the picture's own view coordinates: in full screen a picture
// smaller than the screen stands in its middle.
POINT ReadPoint(LPARAM position) {
    const POINT offset = PictureOffsetOf(app.canvas);
    // The macros keep the sign, which matters because a captured pointer can be left of or above
    // the window. With an offset of (600, 400), a press at (700, 500) becomes (100, 100).
    return {GET_X_LPARAM(position) - offset.x, GET_Y_LPARAM(position) - offset.y};
}

// The far edges are exclusive: with a visible width of 800, x = 799 is inside and 800 is outside.
bool InsideVisibleView(POINT point) {
    return point.x >= 0 && point.y >= 0 && point.x < app.canvas.layout.visibleWidth &&
           point.y < app.canvas.layout.visibleHeight;
}

// The rectangle (or, begun with Alt, the line) from the press to the pixel
// under point.
void FollowPointer(HWND window, POINT point, bool square) {
    const ImagePoint current =
        DragPoint(app.canvas.viewport, ImageWidth(), ImageHeight(), point.x, point.y);
    if (app.drag.line) {
        const PixelLine line =
            DragLine(app.drag.press, current, square, ImageWidth(), ImageHeight());
        // Pointer moves that stay on one image pixel give the same line, so nothing is set again.
        // An empty selection never equals a line, so the first one is set.
        if (CurrentLine() == line) return;
        SetLineSelection(window, line);
        return;
    }
    const PixelRect rect =
        DragRectangle(app.drag.press, current, square, ImageWidth(), ImageHeight());
    if (CurrentSelection() == rect) return;
    SetSelection(window, rect);
}

// Starts or stops the drag's scrolling as the pointer leaves or enters the view.
void KeepScrolling(HWND window, POINT point) {
    // The timer is touched only when the pointer crosses the edge. Calling SetTimer on each move
    // would restart its interval, and a steadily moving pointer could hold off the tick.
    const bool outside = !InsideVisibleView(point);
    if (outside && !app.drag.scrolling)
        SetTimer(window, kDragScrollTimer, kDragScrollInterval, nullptr);
    if (!outside && app.drag.scrolling) KillTimer(window, kDragScrollTimer);
    app.drag.scrolling = outside;
}

void EndDrag(HWND window) {
    if (app.drag.scrolling) KillTimer(window, kDragScrollTimer);
    // Alt may be released after the button, so this flag outlives the drag while the rest of the
    // state is reset.
    const bool swallow = app.drag.swallowAltRelease;
    app.drag = {};
    app.drag.swallowAltRelease = swallow;
}

bool HasSelection() {
    return CurrentSelection().has_value() || CurrentLine().has_value();
}

void Measure(HWND window) {
    if (!ImageLoaded()) return;
    // Only a rectangle narrows the measurement; without one the whole picture is measured.
    const PixelRect rect =
        CurrentSelection().value_or(PixelRect{0, 0, ImageWidth(), ImageHeight()});
    wchar_t name[kPathCapacity];
    FileNameWithExtension(app.document.current.path, name, kPathCapacity);
    AddResultRow(app.instance, window,
                 MeasureRow(NextResultNumber(), name, MeasureRegion(app.document.current, rect)));
}

}  // namespace

bool OnSelectionButtonDown(HWND window, WPARAM, LPARAM position) {
    const POINT point = ReadPoint(position);
    if (!ImageLoaded() || !InsideVisibleView(point)) return false;
    app.drag = {};
    app.drag.active = true;
    // Line or rectangle is settled at the press; letting go of Alt during the drag does not change
    // it.
    app.drag.line = GetKeyState(VK_MENU) < 0;
    app.drag.pressPoint = point;
    // The anchor is kept as an image point, so scrolling during the drag does not shift it, while
    // pressPoint stays in view coordinates for the drag threshold.
    app.drag.press = DragPoint(app.canvas.viewport, ImageWidth(), ImageHeight(), point.x, point.y);
    // Capture keeps the moves and the release coming when the pointer is outside the window.
    SetCapture(window);
    return true;
}

bool OnSelectionMouseMove(HWND window, WPARAM keys, LPARAM position) {
    if (!app.drag.active) return false;
    const POINT point = ReadPoint(position);
    if (!app.drag.moved) {
        // A drag begins once the pointer leaves the system's drag rectangle.
        const bool beyond =
            std::abs(point.x - app.drag.pressPoint.x) >= GetSystemMetrics(SM_CXDRAG) ||
            std::abs(point.y - app.drag.pressPoint.y) >= GetSystemMetrics(SM_CYDRAG);
        // Below the threshold the move is consumed but selects nothing. With a drag width of 4, 3
        // points sideways is still a click and 4 starts the drag. Once set, moved stays set even
        // if the pointer returns.
        if (!beyond) return true;
        app.drag.moved = true;
        if (app.drag.line) app.drag.swallowAltRelease = true;
    }
    KeepScrolling(window, point);
    FollowPointer(window, point, (keys & MK_SHIFT) != 0);
    return true;
}

bool OnSelectionButtonUp(HWND window, WPARAM keys, LPARAM position) {
    if (!app.drag.active) return false;
    // Read before EndDrag, which resets it.
    const bool moved = app.drag.moved;
    if (moved) FollowPointer(window, ReadPoint(position), (keys & MK_SHIFT) != 0);
    // Must precede ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnSelectionCaptureLost
    // then finds no active drag and does nothing.
    EndDrag(window);
    ReleaseCapture();
    if (!moved && HasSelection()) SetSelection(window, std::nullopt);
    return true;
}

bool OnSelectionTimer(HWND window, WPARAM timer) {
    if (timer != kDragScrollTimer) return false;
    // KillTimer does not remove a WM_TIMER already posted, so a tick can arrive after the drag has
    // ended.
    if (!app.drag.active || !app.drag.moved) {
        KillTimer(window, kDragScrollTimer);
        return true;
    }
    // WM_TIMER carries no position, and a pointer held still sends no moves, so the cursor is
    // asked directly.
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    const int64_t dx = DragScrollStep(point.x, app.canvas.layout.visibleWidth);
    const int64_t dy = DragScrollStep(point.y, app.canvas.layout.visibleHeight);
    app.canvas.viewport.scrollX += dx;
    app.canvas.viewport.scrollY += dy;
    // Clamped after both steps and before drawing, so the view never shows a position past the
    // picture's limits.
    ClampScroll(app.canvas.viewport, app.canvas.layout);
    ShowImageChange(window);
    // After the scroll the unmoved pointer is over another pixel, so the selection has to follow
    // it. The timer's wParam holds no key flags, hence GetKeyState for Shift.
    FollowPointer(window, point, GetKeyState(VK_SHIFT) < 0);
    return true;
}

void OnSelectionCaptureLost(HWND window) {
    if (app.drag.active) EndDrag(window);
}

bool OnSelectionAltRelease(WPARAM key) {
    if (key != VK_MENU || !app.drag.swallowAltRelease) return false;
    // Cleared on use, so one line drag swallows one release and the next lone Alt reaches the menu
    // as usual.
    app.drag.swallowAltRelease = false;
    return true;
}

bool ClearSelectionByEscape(HWND window) {
    if (!HasSelection()) return false;
    SetSelection(window, std::nullopt);
    return true;
}

bool RunSelectionCommand(HWND window, int id) {
    switch (id) {
        case IDM_EDIT_CROP:
            CropToSelection(window);
            return true;
        case IDM_EDIT_SELECT_ALL:
            // Without an image nothing is set, yet the id still counts as handled.
            if (ImageLoaded()) SetSelection(window, PixelRect{0, 0, ImageWidth(), ImageHeight()});
            return true;
        case IDM_EDIT_DESELECT:
            if (ImageLoaded()) SetSelection(window, std::nullopt);
            return true;
        case IDM_IMAGE_MEASURE:
            Measure(window);
            return true;
    }
    return false;
}

std::optional<PixelRect> RegionForCommand(const ProcessingCommand& command) {
    // No value means the whole image, whether the command ignores the selection or there is none;
    // the caller cannot tell the two apart.
    if (command.scope == CommandScope::kWholeImage) return std::nullopt;
    return CurrentSelection();
}
