// The objects of a picture: the foreground (the pixels whose NTSC gray,
// (299 R + 587 G + 114 B) / 1000 truncated, is at least a threshold, or below
// it for dark objects), its connected parts through 8 or 4 neighbours, and
// for each part its area, centroid, bounding box and colour sums. Objects are
// numbered from 1 in the order in which a scan of the rows from the top, each
// row from the left, first meets one of their pixels; objects smaller than
// the minimum area are left out and not numbered. Only a rectangle of the
// picture is looked at: an object that crosses its edge is cut there, and
// coordinates stay the picture's.
//
// The labelling runs on bands of rows on the work context's threads and
// joins the bands afterwards; the numbers, like every sum, do not depend on
// the number of bands. Painting the objects by number is the `label` step
// (label_colours.h); the table rows are in object_table.h.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/object_rule.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "work/work_context.h"

// The objects of rect of image (which must lie inside it; else none), in
// their numbers' order.
std::vector<ImageObject> FindObjects(const ImageRecord& image, const ObjectRule& rule,
                                     const PixelRect& rect, const WorkContext& work = {});
// The same for the whole picture.
std::vector<ImageObject> FindObjects(const ImageRecord& image, const ObjectRule& rule,
                                     const WorkContext& work = {});

// The objects' number at each pixel of rect, row by row from the top (0: ground),
// and how many objects there are: what the label step paints.
struct ObjectMap {
    PixelRect rect;
    std::vector<uint32_t> numbers;  // rect.width x rect.height
    int64_t count = 0;
};
ObjectMap MapObjects(const ImageRecord& image, const ObjectRule& rule, const PixelRect& rect,
                     const WorkContext& work = {});
