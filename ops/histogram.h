// Channel histograms, histogram equalization and the byte counter under them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "ops/byte_table.h"
#include "work/work_context.h"

struct HistogramTables {
    int32_t redCount[256];
    int32_t greenCount[256];
    int32_t blueCount[256];
    int32_t pixelCount;
};

// Adds to counts[v] the number of the n values equal to v (counts is not
// cleared first, so that pieces can be counted into one total).
void AddByteCounts(const uint8_t* values, std::size_t n, uint64_t (&counts)[256]);

// Fills tables from image; an image without pixels gives pixelCount 0 and zero tables.
void ComputeHistogram(const ImageRecord& image, HistogramTables& tables,
                      const WorkContext& work = {});
// The tables of rect's pixels only (a selection); rect lies inside image.
void ComputeHistogram(const ImageRecord& image, const PixelRect& rect, HistogramTables& tables);
// The table that EqualizeHistogram maps one channel through, from that
// channel's counts over a picture of total pixels (also for pictures held in
// blocks, whose counts are summed first).
ByteTable EqualizationTable(const uint64_t (&counts)[256], int64_t total);
// Spreads each channel over 0..255 by its own cumulative histogram, in place.
void EqualizeHistogram(ImageRecord& image, const WorkContext& work = {});
