// BorderMode, the one term of the public filters (filters.h) that their
// kernels' frame needs too (filter_block.h); apart, so that the frame does not
// include the operations that are built over it.
#pragma once

// What happens to plane rows 0 and h - 1 and columns 0 and w - 1, which have
// no full neighbourhood. An image 2 pixels wide or high (or smaller) has no
// interior at all: KeepBorder leaves it as it was, ZeroBorder turns it black.
enum BorderMode {
    KeepBorder,
    ZeroBorder,
};
