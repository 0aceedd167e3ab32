// The canvas's record: the off-screen bitmap with its device context, the
// view's and the panel's sizes, what the view shows (zoom, scroll, layout),
// where the readout was drawn and whether the window is in full screen; and
// the three answers that follow from the record alone. The drawing that fills
// it is canvas.h's (the image), panel.h's and selection_view.h's, which
// include this record and not each other's headers. The selection is not the
// canvas's: the document owns it and hands it to the drawing.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "viewport/view_geometry.h"

// The view's background, also the readout's cells outside the image.
constexpr COLORREF kViewBackgroundColour = RGB(164, 164, 175);

constexpr int kPanelWidth = 265;
constexpr int kStartViewWidth = 400;
constexpr int kStartViewHeight = 400;
constexpr int kMinViewWidth = 300;
constexpr int kMinViewHeight = 400;

struct Canvas {
    HDC dc;               // memory device context with bitmap selected; null when released
    HBITMAP bitmap;       // compatible with the window's display, totalWidth x totalHeight
    int32_t totalWidth;   // viewWidth + kPanelWidth
    int32_t totalHeight;  // viewHeight
    int32_t viewWidth;    // also the x where the panel begins
    int32_t viewHeight;
    int32_t originX;  // canvas point painted at the client's top-left corner; always 0
    int32_t originY;
    // What the view shows (zoom and scroll) and the sizes that follow from it;
    // the scroll bars, child windows of the main window, cover barThickness
    // of the view's right and bottom edges when the layout asks for them.
    Viewport viewport;
    ViewLayout layout;
    int barThickness;
    // Where the readout was last drawn (client coordinates), so that a scroll
    // or a zoom can draw it again for what is now under the cursor.
    bool readoutShown;
    int readoutX;
    int readoutY;
    // Full screen: no panel (the view is the whole canvas), a black
    // background, and a picture smaller than the view in its middle.
    bool fullScreen;
    // A rectangle of the picture outlined apart from the selection (the box
    // of the object chosen in the objects window), in image pixels.
    std::optional<PixelRect> highlight;
    // The whole file name while the panel shows it shortened, else empty:
    // the tooltip over the panel's name line (UpdateFileNameTip) shows it.
    std::wstring fileNameTip;
    HWND nameTip;  // that tooltip, once made
    // While a dialog previews its step: the picture that the view draws in
    // place of the image it is given (the image with the step's result where
    // the view shows it, or a result of another size); null otherwise. Its
    // owner (app/preview/) sets it back before the picture goes away.
    const ImageRecord* preview = nullptr;
};

// The colour around the picture and under the scroll bars.
COLORREF ViewBackgroundOf(const Canvas& canvas);
// The part of the view the sampled picture covers: the view left free by the
// scroll bars, or in full screen only the picture itself within it.
SIZE DrawnSizeOf(const Canvas& canvas);
// Where that part's top-left corner lies in the view: (0, 0), or in full
// screen the offset that centres a picture smaller than the view.
POINT PictureOffsetOf(const Canvas& canvas);
