// The labelling engine behind objects.h, for the units of analysis/ only:
// the foreground of a rectangle as runs (maximal horizontal stretches of
// foreground pixels), each run with a provisional label, and the labels
// joined into objects and numbered.
//
// Each band of rows is labelled on its own: a run that touches a run of the
// row above takes its label (and joins the labels of every other run it
// touches); a run that touches none opens a new label. Labels are opened in
// the order of the scan and every join keeps the smaller label, so that the
// root of an object is the label of its first run, the one the scan meets
// first. The bands are then joined across their edges, every label pointed
// at its root, and the roots of objects large enough numbered in their
// order. Nothing here depends on the number of bands.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/object_rule.h"
#include "image/image_record.h"
#include "work/work_context.h"

struct ObjectRun {
    int32_t x0, x1;  // [x0, x1) in the rectangle's columns
    uint32_t label;  // the band's provisional label
};

struct ObjectBand {
    int32_t begin = 0, end = 0;      // rows of the rectangle
    std::vector<ObjectRun> runs;     // in scan order
    std::vector<uint32_t> rowStart;  // end - begin + 1 entries: the runs of row r are
                                     // runs[rowStart[r - begin]] .. runs[rowStart[r - begin + 1]]
    std::vector<uint32_t> parent;    // per label of the band
    std::vector<ImageObject> sums;   // per label: what its runs add (number unused)
    uint32_t labelOffset = 0;        // the band's first label among all
};

struct ObjectLabelling {
    PixelRect rect;
    std::vector<ObjectBand> bands;
    std::vector<uint32_t> root;        // per global label: its root
    std::vector<uint32_t> number;      // per global label: its object's number, 0 for ground
    std::vector<ImageObject> objects;  // by number - 1 (only with sums)
};

// Labels rect of image (inside it) under rule. withSums: also fills the
// objects' table (areas are always counted, for the minimum area).
void LabelRuns(const ImageRecord& image, const ObjectRule& rule, const PixelRect& rect,
               bool withSums, const WorkContext& work, ObjectLabelling& labelling);

// Runs body(band) for every band, on the context's threads.
void ForEachObjectBand(const WorkContext& work, ObjectLabelling& labelling,
                       const std::function<void(ObjectBand& band)>& body);

// The object number of a run of band.
inline uint32_t RunNumber(const ObjectLabelling& labelling, const ObjectBand& band,
                          const ObjectRun& run) {
    return labelling.number[band.labelOffset + run.label];
}
