// Test hook of the resize: with the shortcuts off, a box that halves an axis
// exactly runs through the general taps (one weight of a half on each of two
// sources) instead of the pair and 2 x 2 mean loops, so that a test can
// compare the two byte for byte. On by default; not thread-safe.
#pragma once

void SetResizeShortcutsForTesting(bool enabled);
