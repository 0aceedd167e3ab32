// The label step's picture: every object of the foreground (objects.h)
// painted with the colour of its number, and the ground black. The colours
// come from a fixed sequence: fully saturated hues, each number's hue 949
// steps of 1536 round the colour circle from the last one's, so that
// neighbouring numbers look far apart; none is black, and no two of the first
// 1530 are equal.
#pragma once

#include <cstdint>

#include "analysis/objects.h"

struct LabelRgb {
    uint8_t r, g, b;
    friend bool operator==(const LabelRgb&, const LabelRgb&) = default;
};

// The colour of object number (from 1); number 0, the ground, is black.
LabelRgb LabelColour(int64_t number);

// Replaces image by its objects' colours, on the context's threads.
void PaintObjects(ImageRecord& image, const ObjectRule& rule, const WorkContext& work = {});
