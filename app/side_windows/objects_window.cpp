// The objects window (objects_window.h), on the table windows' parts
// (table_window.h). The rows live in app.objects, so that they outlast the
// window until the next analysis.
#include "app/side_windows/objects_window.h"

#include <commctrl.h>

#include "analysis/object_table.h"
#include "app/display/view_commands.h"
#include "app/side_windows/table_window.h"
#include "app/state/app_state.h"
#include "clipboard/clipboard_win.h"
#include "text/text.h"

namespace {

// Shows the objects of the last analysis as a table and ties the chosen row to an outline on the
// main window's canvas. ShowObjects fills rows and boxes in app.objects in the same order, so that
// a row's index in the list also finds its box. A selection in the list reaches OnNotify, which
// sets app.canvas.highlight through Highlight and has the owner redraw. The list's order must
// therefore stay that of the record.
constexpr int kColumnWidth = 76;
constexpr int kWidth = 950;  // the window's first size: every column in view
constexpr int kHeight = 260;

ObjectsRecord& Objects() {
    return app.objects;
}

void CreateList(HWND window) {
    std::vector<TableColumn> columns;
    for (const std::wstring& name : ObjectColumns()) columns.push_back({name, kColumnWidth, false});
    CreateTableList(window, columns, Objects().rows);
}

void CopyRows(HWND window) {
    PutTextOnClipboard(window, ObjectsText(true));
}

// The main window's canvas outlines the box of the row just chosen, or none.
void Highlight(HWND window, std::optional<PixelRect> box) {
    // Choosing a row with the same box, or clearing when nothing is outlined, costs no redraw.
    if (app.canvas.highlight == box) return;
    app.canvas.highlight = box;
    if (HWND owner = GetWindow(window, GW_OWNER)) ShowImageChange(owner);
}

LRESULT OnNotify(HWND window, const NMHDR* header) {
    // Does not end the function: the tests below then sort out the same notification.
    if (TableKeyAsksCopy(window, header)) CopyRows(window);
    if (header->idFrom != kTableListId || header->code != LVN_ITEMCHANGED) return 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The list also reports changes of an item's text or image, which do not concern the outline.
    if ((change->uChanged & LVIF_STATE) == 0) return 0;
    const std::vector<PixelRect>& boxes = Objects().boxes;
    // True only for a step from unselected to selected, so a mere change of focus does not count.
    const bool chosen =
        (change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0;
    // With several rows selected the outline goes to the one selected last, and it is cleared only
    // when no selected row is left. An index of -1 stands for all items and has no box, so it must
    // not reach the vector.
    if (chosen && change->iItem >= 0 && static_cast<std::size_t>(change->iItem) < boxes.size())
        Highlight(window, boxes[static_cast<std::size_t>(change->iItem)]);
    else if (SendMessageW(TableList(window), LVM_GETSELECTEDCOUNT, 0, 0) == 0)
        Highlight(window, std::nullopt);
    return 0;
}

LRESULT CALLBACK ObjectsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateList(window);
            return 0;
        case WM_SIZE:
            MoveWindow(TableList(window), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            // Passes the focus on, so that keys reach the list and not the bare frame.
            SetFocus(TableList(window));
            return 0;
        case WM_NOTIFY:
            return OnNotify(window, reinterpret_cast<const NMHDR*>(lParam));
        case WM_COMMAND:
            if (LOWORD(wParam) == kObjectsCopyId) CopyRows(window);
            return 0;
        case WM_DESTROY:
            // A window destroyed before ShowObjects has stored its handle fails this test. When
            // ReleaseObjects destroys the window, the highlight is empty already and Highlight
            // returns without a redraw.
            if (Objects().window == window) {
                Objects().window = nullptr;
                Highlight(window, std::nullopt);
            }
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HMENU ObjectsMenu() {
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kObjectsCopyId, Text(TextId::kSideWindowCopy));
    return menu;
}

}  // namespace

void ShowObjects(HINSTANCE instance, HWND owner, const std::vector<ImageObject>& objects) {
    ObjectsRecord& record = Objects();
    record.rows.clear();
    record.boxes.clear();
    for (const ImageObject& object : objects) {
        record.rows.push_back(ObjectRow(object));
        record.boxes.push_back(object.box);
    }
    // The old box belongs to the rows just replaced. It is cleared directly, because the owner is
    // redrawn once below.
    app.canvas.highlight.reset();
    if (record.window != nullptr) {
        HWND list = TableList(record.window);
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        for (std::size_t i = 0; i < record.rows.size(); ++i)
            InsertTableRow(list, static_cast<int>(i), record.rows[i]);
    } else {
        // The window fills its list from the rows as it is created.
        record.window =
            CreateSideWindow(instance, owner, kObjectsWindowClass, ObjectsWndProc,
                             Text(TextId::kObjectsWindowTitle), ObjectsMenu(), kWidth, kHeight);
        if (record.window == nullptr) return;
    }
    ShowImageChange(owner);
    ShowWindow(record.window, SW_SHOWNOACTIVATE);
    // Leaves the main window active, so that the keyboard stays with the picture.
    SetActiveWindow(owner);
}

HWND FindObjectsWindow() {
    return Objects().window;
}

std::wstring ObjectsText(bool selectedOnly) {
    const ObjectsRecord& record = Objects();
    HWND list = record.window != nullptr ? TableList(record.window) : nullptr;
    // The text comes from the stored rows, so it can be had with the window closed; the list is
    // then null.
    return TableText(list, ObjectColumns(), record.rows, selectedOnly);
}

void ReleaseObjects() {
    ObjectsRecord& record = Objects();
    app.canvas.highlight.reset();  // nothing to draw again on the way out
    if (record.window != nullptr) DestroyWindow(record.window);
    record.window = nullptr;
    record.rows.clear();
    record.boxes.clear();
}
