// Filter3x3Pass: the one frame of every 3 x 3 filter, for one block of
// interior rows (filter_block.h; filter_isa.cpp cuts the image into blocks
// and owns the outermost rows). It owns the scratch rows and the outermost
// columns; a rule only computes whole interior rows. Built into
// each instruction-set namespace of filter_kernels.cpp, so include it only
// there, with LUMARIN_FILTER_ISA_NAMESPACE defined.
//
// A rule is called as rule(below, row, above, out, count) once per interior
// plane row y and colour: row points at pixel (x, y) of the unchanged plane,
// below and above at (x, y - 1) and (x, y + 1), out at (x, y) of the new
// plane. It must set out[0 .. count - 1] and may read index -1 ... count of
// the three input rows, and its result may depend on nothing else. Giving the
// rule runs of a row keeps its loop over x free of calls and branches, so the
// compiler vectorises it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filters/filter_block.h"
#include "image/memory.h"

#ifndef LUMARIN_FILTER_ISA_NAMESPACE
#error "filter3x3_pass.h belongs to filter_kernels.cpp, built once per instruction set"
#endif

namespace LUMARIN_FILTER_ISA_NAMESPACE {

// A row's interior goes to the rule in runs of kRun columns, a constant, so
// that the rule's loop compiles to whole vectors with no scalar tail; the
// last run is moved back to end at the row's last interior column and
// overlaps the one before it, whose outputs it writes again with the same
// values. Rows too short for one run go to the rule whole.
constexpr int kRun = 64;

template <class Rule>
inline void FilterRow(const Rule& rule, const uint8_t* below, const uint8_t* row,
                      const uint8_t* above, uint8_t* out, int count) {
    if (count < kRun) return rule(below, row, above, out, count);
    int x = 0;
    for (; x + kRun <= count; x += kRun) rule(below + x, row + x, above + x, out + x, kRun);
    if (x < count) {
        x = count - kRun;
        rule(below + x, row + x, above + x, out + x, kRun);
    }
}

// Every result comes from the planes as they were before the pass, yet the
// results are written in place: computing row y needs the old rows y - 1, y
// and y + 1. Within the block, of these only y - 1 and y have been
// overwritten by then, so the frame keeps copies of those two rows of each
// colour and reads row y + 1 from the plane itself; the rows just outside the
// block come from the copies that the caller made before any block ran. The
// scratch is six rows, not three planes: new planes would be fresh memory on
// every call, and first touching 3 * w * h fresh bytes costs more than
// computing the filter.
template <class Rule>
void Filter3x3Pass(const FilterBlock& block, const Rule& rule) {
    const std::size_t w = block.width;
    const bool keep = block.border == KeepBorder;
    // Per colour: the old row below the one being computed, and the old row itself.
    uint8_t* const copies = AllocateBytes(6 * w);
    const uint8_t* below[3];
    uint8_t* current[3];
    uint8_t* spare[3];
    for (int c = 0; c < 3; ++c) {
        below[c] = block.rowBelow[c];
        current[c] = copies + (2 * c) * w;
        spare[c] = copies + (2 * c + 1) * w;
    }
    const int count = static_cast<int>(w - 2);
    for (std::size_t y = block.begin; y < block.end; ++y) {
        for (int c = 0; c < 3; ++c) {
            uint8_t* row = block.planes[c] + y * w;
            const uint8_t* above = y + 1 == block.end ? block.rowAbove[c] : row + w;
            std::memcpy(current[c], row, w);
            FilterRow(rule, below[c] + 1, current[c] + 1, above + 1, row + 1, count);
            if (!keep) row[0] = row[w - 1] = 0;
            below[c] = current[c];
            uint8_t* const next = spare[c];
            spare[c] = current[c];
            current[c] = next;
        }
    }
    FreeBytes(copies);
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
