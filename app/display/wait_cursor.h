// Shows the wait cursor while a load, a save or a processing command runs on
// the GUI thread, and puts the previous cursor back when the scope ends.
#pragma once

#include <windows.h>

class WaitCursorScope {
  public:
    WaitCursorScope() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursorScope() { SetCursor(previous_); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

  private:
    HCURSOR previous_;
};
