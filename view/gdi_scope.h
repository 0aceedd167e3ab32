// Scope guards for GDI: an owned object that is deleted when the scope ends,
// a selection into a device context that is undone when the scope ends, and
// the text colour and background mode restored likewise. Declare the owned
// object before its selection, so that the selection is undone first and the
// object is never deleted while a device context still holds it.
#pragma once

#include <windows.h>

template <typename Handle>
class ScopedGdiObject {
  public:
    explicit ScopedGdiObject(Handle handle) : handle_(handle) {}
    ~ScopedGdiObject() {
        if (handle_ != nullptr) DeleteObject(handle_);
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;

    Handle get() const { return handle_; }

  private:
    Handle handle_;
};

using ScopedPen = ScopedGdiObject<HPEN>;
using ScopedBrush = ScopedGdiObject<HBRUSH>;
using ScopedFont = ScopedGdiObject<HFONT>;

class ScopedSelection {
  public:
    ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~ScopedSelection() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Text colour and background mode for the scope; both restored afterwards.
class ScopedTextStyle {
  public:
    ScopedTextStyle(HDC dc, COLORREF colour, int backgroundMode)
        : dc_(dc),
          previousColour_(SetTextColor(dc, colour)),
          previousMode_(SetBkMode(dc, backgroundMode)) {}
    ~ScopedTextStyle() {
        SetBkMode(dc_, previousMode_);
        SetTextColor(dc_, previousColour_);
    }
    ScopedTextStyle(const ScopedTextStyle&) = delete;
    ScopedTextStyle& operator=(const ScopedTextStyle&) = delete;

    void SetColour(COLORREF colour) const { SetTextColor(dc_, colour); }

  private:
    HDC dc_;
    COLORREF previousColour_;
    int previousMode_;
};
