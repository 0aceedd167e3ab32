// Helpers of the in-process window tests: BMP fixtures in a temporary folder,
// reading canvas pixels, reference drawings, drop handles, counting live GDI
// objects, and answering the modal dialogs that a command opens.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/image_record.h"
#include "view/canvas.h"

// 0x00RRGGBB, as a 32-bit DIB stores a pixel.
constexpr uint32_t Rgb(int red, int green, int blue) {
    return (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
           static_cast<uint32_t>(blue);
}
constexpr uint32_t RgbOf(COLORREF colour) {
    return Rgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> values;  // top-down rows
    uint32_t At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
    // The sub-rectangle (left, top) to (right, bottom), right and bottom exclusive.
    Pixels Crop(int left, int top, int right, int bottom) const;
};

// The canvas's bitmap through GetDIBits (the bitmap is deselected meanwhile,
// as GetDIBits asks).
Pixels ReadCanvas(const Canvas& canvas);

// A width x height bitmap compatible with the screen, as the canvas is, with
// whatever draw puts in it.
Pixels DrawReference(int width, int height, const std::function<void(HDC)>& draw);

// A test picture; pixel (x, y) counted from the top-left gets colour(x, y).
ImageRecord MakeImage(int width, int height, const std::function<uint32_t(int, int)>& colour);
// Colour of the displayed pixel (x, y) (y from the top) of image.
uint32_t ImagePixel(const ImageRecord& image, int x, int y);
bool SamePlanes(const ImageRecord& a, const ImageRecord& b);

// A fresh folder under the temporary folder, removed with its contents.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

  private:
    std::wstring path_;
};

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::wstring& path);
// Writes image as a 24-bit BMP file (EncodeBmp24).
void WriteBmpFile(const std::wstring& path, const ImageRecord& image);
// A file of the BMP suite by its path under the suite's folder ("g/pal8.bmp").
std::wstring BmpSuiteFile(const char* relative);
// A Unix path as the Windows program sees it, through drive Z:.
std::wstring WindowsPathOf(const char* unixPath);

// A drop handle as the shell gives one for files dropped on a window.
HGLOBAL MakeDropHandle(const std::vector<std::wstring>& paths);

// GDI objects this process holds. Windows counts them; Wine does not, but it
// accepts a handle's table index alone, so every slot can be asked.
int LiveGdiObjects();

// Takes out a WM_QUIT that a destroyed window left in this thread's queue, so
// that later modal loops do not end at once.
void DrainQuitMessage();

// What a test saw of one dialog of this thread when it came up.
struct SeenDialog {
    std::wstring caption;
    std::wstring text;  // a message box's text (control 0xFFFF)
    HWND owner;
    bool hasIcon;  // a visible icon control that holds an icon
};

// Answers this thread's modal dialogs (class #32770: message boxes, file
// dialogs, the program's own dialogs) with queued actions, in order, once
// each dialog's message loop runs. A dialog that comes with no action left is
// cancelled and counted as unexpected, so that no test can hang on one.
class DialogAnswerer {
  public:
    using Action = std::function<void(HWND dialog)>;
    DialogAnswerer();
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    void Then(Action action) { actions_.push_back(std::move(action)); }
    const std::vector<SeenDialog>& seen() const { return seen_; }
    int unexpected() const { return unexpected_; }
    std::size_t pending() const { return actions_.size(); }

  private:
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    void Activated(HWND dialog);

    HHOOK hook_;
    std::vector<Action> actions_;
    std::vector<SeenDialog> seen_;
    std::vector<HWND> handled_;
    std::vector<std::pair<UINT_PTR, HWND>> timers_;
    int unexpected_ = 0;
};

// Actions.
DialogAnswerer::Action PressButton(int id);
// Types path into a file dialog's name box and presses OK.
DialogAnswerer::Action ChooseFile(const std::wstring& path);
// Sets the texts of edit controls (id, text) and presses OK.
DialogAnswerer::Action FillAndOk(std::vector<std::pair<int, std::wstring>> fields);
// Runs inspect on the dialog (while it is up), then presses button id.
DialogAnswerer::Action InspectThenPress(std::function<void(HWND)> inspect, int id);

// Text of a dialog's combo box (the file type filter of a file dialog).
std::wstring ComboText(HWND dialog, int id);
// What an Explorer-style file dialog shows now: its folder and the name in
// its name box.
std::wstring DialogFolder(HWND dialog);
std::wstring DialogFileName(HWND dialog);
