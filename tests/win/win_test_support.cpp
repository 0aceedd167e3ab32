// Helpers of the in-process window tests.
#include "tests/win/win_test_support.h"

#include <dlgs.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "codecs/bmp.h"
#include "image/memory.h"

// Captures pixels, builds image and file fixtures, counts GDI objects and answers dialogs for
// window tests. Canvas contents and reference drawings both pass through ReadBitmap, so they come
// out in one pixel format and can be compared value by value. For dialogs, a CBT hook notices an
// activation and starts a timer, and the timer callback records the dialog and runs the next
// queued action. Hook and timer find their DialogAnswerer through activeAnswerer, so one answerer
// should live at a time, on the thread that opens the dialogs.
Pixels Pixels::Crop(int left, int top, int right, int bottom) const {
    Pixels out;
    out.width = right - left;
    out.height = bottom - top;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) out.values.push_back(At(x, y));
    return out;
}

namespace {

// Expects bitmap to be selected into dc on entry and leaves it selected again on return.
Pixels ReadBitmap(HDC dc, HBITMAP bitmap, int width, int height) {
    Pixels out;
    out.width = width;
    out.height = height;
    out.values.assign(static_cast<std::size_t>(width) * height, 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row is exactly width * 4 bytes with no padding, so the rows fill out.values
    // without gaps.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HBITMAP placeholder = CreateCompatibleBitmap(dc, 1, 1);
    HGDIOBJ previous = SelectObject(dc, placeholder);
    const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.values.data(), &info,
                               DIB_RGB_COLORS);
    // The placeholder must be out of the DC before it is deleted; GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, previous);
    DeleteObject(placeholder);
    EXPECT_EQ(rows, height);
    // The top byte of a 32-bit BI_RGB pixel carries no colour and its value is not dependable, so
    // it is cleared to let pixels compare equal to Rgb().
    for (uint32_t& value : out.values) value &= 0x00FFFFFF;
    return out;
}

}  // namespace

Pixels ReadCanvas(const Canvas& canvas) {
    return ReadBitmap(canvas.dc, canvas.bitmap, canvas.totalWidth, canvas.totalHeight);
}

Pixels DrawReference(int width, int height, const std::function<void(HDC)>& draw) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    draw(dc);
    Pixels out = ReadBitmap(dc, bitmap, width, height);
    // Deselect first, then delete both objects; one left behind would also raise the count that
    // LiveGdiObjects reports.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return out;
}

ImageRecord MakeImage(int width, int height, const std::function<uint32_t(int, int)>& colour) {
    ImageRecord image;
    ResetImage(image);
    image.fileHeader.bfType = 0x4D42;
    image.infoHeader.biSize = 40;
    SetImageSize(image, width, height);
    image.infoHeader.biPlanes = 1;
    image.infoHeader.biBitCount = 24;
    // 14 bytes of file header plus the 40 of the info header; a 24-bit picture needs no palette
    // before its pixels.
    image.fileHeader.bfOffBits = 54;
    // Reads biSizeImage, so it has to come after SetImageSize.
    image.fileHeader.bfSize = image.infoHeader.biSizeImage + 54;
    const std::size_t n = PixelCount(image);
    image.red = AllocateBytes(n);
    image.green = AllocateBytes(n);
    image.blue = AllocateBytes(n);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            // PictureRowStart turns a row counted from the top into a plane offset; ImagePixel
            // uses the same mapping, so both agree on y.
            const std::size_t i = image.PictureRowStart(y) + static_cast<std::size_t>(x);
            // The casts keep the low byte of each shift: 0x00123456 gives red 0x12, green 0x34 and
            // blue 0x56.
            image.red[i] = static_cast<uint8_t>(c >> 16);
            image.green[i] = static_cast<uint8_t>(c >> 8);
            image.blue[i] = static_cast<uint8_t>(c);
        }
    return image;
}

uint32_t ImagePixel(const ImageRecord& image, int x, int y) {
    const std::size_t i = image.PictureRowStart(y) + static_cast<std::size_t>(x);
    return Rgb(image.red[i], image.green[i], image.blue[i]);
}

bool SamePlanes(const ImageRecord& a, const ImageRecord& b) {
    const std::size_t n = PixelCount(a);
    // The width is compared as well, since 2 x 6 and 3 x 4 pictures both have 12 pixels.
    if (n != PixelCount(b) || a.Width() != b.Width()) return false;
    // Returns before memcmp, which needs valid pointers even for a length of zero.
    if (n == 0) return true;
    return std::memcmp(a.red, b.red, n) == 0 && std::memcmp(a.green, b.green, n) == 0 &&
           std::memcmp(a.blue, b.blue, n) == 0;
}

namespace {

// Works depth first, because RemoveDirectoryW removes only an empty folder.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two entries would recurse into the same folder without end, or climb
            // to the parent and delete its contents.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileW fails on a read-only file, so the attributes are reset first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        // An open search handle would keep the folder from going away, so it is closed before
        // RemoveDirectoryW.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The counter separates folders within one process, and the process id separates test programs
    // that run side by side.
    static int counter = 0;
    path_ = std::wstring(base) + L"lumarin-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    if (!path_.empty() && path_.back() == L'\\') path_.pop_back();
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    RemoveTree(path_);
}

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT leaves only this function; the calling test goes on with the failure
    // recorded.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // Checked after CloseHandle, so that a short write does not leave the file open.
    ASSERT_EQ(written, bytes.size());
}

std::vector<uint8_t> ReadBytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened gives the same empty result as a file of zero bytes.
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    // Cut to what was really read, in case ReadFile delivered less than the file's size.
    bytes.resize(read);
    return bytes;
}

void WriteBmpFile(const std::wstring& path, const ImageRecord& image) {
    WriteBytes(path, EncodeBmp24(image));
}

std::wstring WindowsPathOf(const char* unixPath) {
    std::wstring out = L"Z:";
    // "/tmp/a.bmp" becomes "Z:\tmp\a.bmp". Bytes are widened one at a time, which suits ASCII
    // paths.
    for (const char* p = unixPath; *p != '\0'; ++p) out += *p == '/' ? L'\\' : wchar_t(*p);
    return out;
}

std::wstring BmpSuiteFile(const char* relative) {
    return WindowsPathOf((std::string(LUMARIN_BMPSUITE_DIR) + "/" + relative).c_str());
}

HGLOBAL MakeDropHandle(const std::vector<std::wstring>& paths) {
    std::size_t characters = 1;  // the final empty string
    // Each path takes its length plus a terminator: the single path "C:\a" needs 1 + 4 + 1 = 6
    // characters.
    for (const std::wstring& path : paths) characters += path.size() + 1;
    // GHND zeroes the block, so the DROPFILES fields not set below stay zero. The handle is not
    // freed here; that is left to whoever receives it.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the offset of the path list from the start of the structure, not a pointer.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<uint8_t*>(header) + sizeof(DROPFILES));
    for (const std::wstring& path : paths) {
        std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        out += path.size() + 1;
    }
    *out = L'\0';
    GlobalUnlock(memory);
    return memory;
}

int LiveGdiObjects() {
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counted != 0) return static_cast<int>(counted);
    int live = 0;
    for (UINT_PTR index = 0; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++live;
    return live;
}

void DrainQuitMessage() {
    MSG message;
    // The filter leaves posted messages of other kinds in the queue.
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

namespace {

// Neither a hook procedure nor a timer procedure gets a pointer of our own, so both reach the
// answerer through this variable.
DialogAnswerer* activeAnswerer = nullptr;

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    if (window != nullptr) GetWindowTextW(window, text, 1024);
    return text;
}

// found points to the caller's bool. The bits under SS_TYPEMASK hold one type number, not flags,
// hence the comparison with SS_ICON.
BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
    if (ClassOf(child) == L"Static" &&
        (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        *reinterpret_cast<bool*>(found) = true;
        // Ends the enumeration, as one icon settles the answer.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DialogAnswerer::DialogAnswerer()
    : hook_(SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId())) {
    activeAnswerer = this;
}

DialogAnswerer::~DialogAnswerer() {
    // The hook goes first so that no further timer can start; then the timers still waiting are
    // killed, and only then is the pointer cleared.
    UnhookWindowsHookEx(hook_);
    for (const auto& timer : timers_) KillTimer(nullptr, timer.first);
    activeAnswerer = nullptr;
    EXPECT_EQ(unexpected_, 0) << "a dialog came up that the test did not expect";
}

LRESULT CALLBACK DialogAnswerer::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (activeAnswerer != nullptr) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // The code is tested before the window class because wParam is a window handle only for
        // some hook codes.
        if (code == HCBT_ACTIVATE && ClassOf(window) == L"#32770")
            activeAnswerer->Activated(window);
        if (code == HCBT_DESTROYWND) {
            auto& handled = activeAnswerer->handled_;
            // Windows reuses handle values. Were the entry kept, a later dialog with the same
            // handle would count as already answered.
            handled.erase(std::remove(handled.begin(), handled.end(), window), handled.end());
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void DialogAnswerer::Activated(HWND dialog) {
    // A dialog is activated again when a box it opened closes; answer it once.
    if (std::find(handled_.begin(), handled_.end(), dialog) != handled_.end()) return;
    handled_.push_back(dialog);
    // The action runs from a timer, once the dialog's own loop is running.
    const UINT_PTR id = SetTimer(nullptr, 0, 30, OnTimer);
    timers_.push_back({id, dialog});
}

void CALLBACK DialogAnswerer::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed, so this comes before anything that could run a message
    // loop.
    KillTimer(nullptr, id);
    DialogAnswerer* self = activeAnswerer;
    if (self == nullptr) return;
    HWND dialog = nullptr;
    for (auto it = self->timers_.begin(); it != self->timers_.end(); ++it)
        if (it->first == id) {
            dialog = it->second;
            // erase invalidates the iterator, so the loop must be left right after it.
            self->timers_.erase(it);
            break;
        }
    // The dialog may have closed between its activation and this tick; no action is used up then.
    if (dialog == nullptr || !IsWindow(dialog)) return;
    SeenDialog seen;
    seen.caption = TextOf(dialog);
    seen.text = TextOf(GetDlgItem(dialog, 0xFFFF));
    seen.owner = GetWindow(dialog, GW_OWNER);
    seen.hasIcon = false;
    EnumChildWindows(dialog, FindIcon, reinterpret_cast<LPARAM>(&seen.hasIcon));
    self->seen_.push_back(seen);
    if (self->actions_.empty()) {
        ++self->unexpected_;
        // A message box with only OK ignores IDCANCEL.
        PressButton(GetDlgItem(dialog, IDCANCEL) != nullptr ? IDCANCEL : IDOK)(dialog);
        return;
    }
    Action action = std::move(self->actions_.front());
    // Removed before it runs: if the action opens another dialog, that dialog's timer fires inside
    // this call and must find the following action at the front.
    self->actions_.erase(self->actions_.begin());
    action(dialog);
}

DialogAnswerer::Action PressButton(int id) {
    return [id](HWND dialog) {
        // Posted rather than sent, so the action returns before the dialog reacts. A button that
        // opens a further dialog then does not do so inside the timer callback.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    };
}

DialogAnswerer::Action ChooseFile(const std::wstring& path) {
    return [path](HWND dialog) {
        // The name box of an Explorer-style file dialog: combo box cmb13, or
        // edit edt1 in older layouts.
        HWND name = GetDlgItem(dialog, cmb13);
        if (name == nullptr) name = GetDlgItem(dialog, edt1);
        SetWindowTextW(name, path.c_str());
        PressButton(IDOK)(dialog);
    };
}

DialogAnswerer::Action FillAndOk(std::vector<std::pair<int, std::wstring>> fields) {
    // The fields are captured by value, since the action runs long after FillAndOk has returned.
    return [fields](HWND dialog) {
        for (const auto& [id, text] : fields) SetDlgItemTextW(dialog, id, text.c_str());
        PressButton(IDOK)(dialog);
    };
}

DialogAnswerer::Action InspectThenPress(std::function<void(HWND)> inspect, int id) {
    return [inspect, id](HWND dialog) {
        // Runs before the press is posted, so the controls still hold their contents.
        inspect(dialog);
        PressButton(id)(dialog);
    };
}

// CDM_GETFOLDERPATH of <commdlg.h> (CDM_FIRST + 2),
// which this file cannot include before <windows.h> in the include order
// the formatter keeps.
std::wstring DialogFolder(HWND dialog) {
    constexpr UINT kGetFolderPath = WM_USER + 100 + 2;
    wchar_t folder[MAX_PATH] = {};
    SendMessageW(dialog, kGetFolderPath, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    return folder;
}

// The name box as ChooseFile finds it; CDM_GETSPEC gives Wine's whole path.
std::wstring DialogFileName(HWND dialog) {
    HWND name = GetDlgItem(dialog, cmb13);
    if (name == nullptr) name = GetDlgItem(dialog, edt1);
    return TextOf(name);
}

std::wstring ComboText(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Without a selected entry the combo box's own text is returned, such as text typed into its
    // edit part.
    if (selected == CB_ERR) return TextOf(combo);
    wchar_t text[512] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(text));
    return text;
}
