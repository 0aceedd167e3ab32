// Scope guards for GDI drawing: ScopedGdiObject deletes a pen, brush, font or
// bitmap that a drawing function created, and ScopedSelection puts back what a
// SelectObject replaced. Declared in that order (object first, then its
// selection), the selection is undone before the object is deleted, as GDI
// requires. Nothing here is specific to the dialogs; any drawing code of the
// window layers may use it.
#pragma once

#include <windows.h>

struct ScopedGdiObject {
    HGDIOBJ handle;

    explicit ScopedGdiObject(HGDIOBJ created) : handle(created) {}
    ~ScopedGdiObject() {
        if (handle != nullptr) DeleteObject(handle);
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
};

struct ScopedSelection {
    HDC dc;
    HGDIOBJ previous;

    // A null object (a failed creation) is not selected, so drawing goes on
    // with the device context's current object instead of failing.
    ScopedSelection(HDC deviceContext, HGDIOBJ object)
        : dc(deviceContext),
          previous(object != nullptr ? SelectObject(deviceContext, object) : nullptr) {}
    ~ScopedSelection() {
        if (previous != nullptr && previous != HGDI_ERROR) SelectObject(dc, previous);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;
};
