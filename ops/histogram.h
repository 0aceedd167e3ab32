// Channel histograms and histogram equalization.
#pragma once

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

// Fills tables from image; an image without pixels gives pixelCount 0 and zero tables.
void ComputeHistogram(const ImageRecord& image, HistogramTables& tables,
                      const WorkContext& work = {});
// The tables of rect's pixels only (a selection); rect lies inside image.
void ComputeHistogram(const ImageRecord& image, const PixelRect& rect, HistogramTables& tables);
// The table that EqualizeHistogram maps one channel through, from that
// channel's counts over a picture of total pixels (also for pictures held in
// blocks, whose counts are summed first).
ByteTable EqualizationTable(const int64_t (&counts)[256], int64_t total);
// Spreads each channel over 0..255 by its own cumulative histogram, in place.
void EqualizeHistogram(ImageRecord& image, const WorkContext& work = {});
