// Watches the GDI objects that this program creates, selects and deletes, by
// pointing the program's own import table entries for gdi32 at counting
// wrappers for as long as a GdiCallCounter lives. It sees every pen, brush and
// font that the code under test makes, whether or not it went through a scope
// guard, on Windows and on Wine alike (Wine's GetGuiResources counts nothing).
#pragma once

#include <windows.h>

struct GdiCallCounts {
    int created = 0;               // pens, brushes and fonts
    int deleted = 0;               // of those, by DeleteObject
    int deletedWhileSelected = 0;  // deleted while still selected into a DC
};

class GdiCallCounter {
  public:
    GdiCallCounter();
    ~GdiCallCounter();
    GdiCallCounter(const GdiCallCounter&) = delete;
    GdiCallCounter& operator=(const GdiCallCounter&) = delete;

    // False when the program does not import the functions that are watched,
    // so that a test cannot pass by watching nothing.
    bool Installed() const { return installed_; }
    GdiCallCounts Counts() const;
    int Live() const;  // created and not yet deleted

  private:
    bool owner_ = false;
    bool installed_ = false;
};
