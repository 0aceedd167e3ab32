// How a step of the command table can be split between blocks of a picture
// (tiles of a picture too large for one machine's memory): the one reading of
// each row's scope, seed, change of size and reach that block-wise callers
// share, so that nobody keeps a second list of which operation is which.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/command_table.h"

enum class StepClass {
    // Each output pixel depends on the same input pixel alone: block by block.
    kPointwise,
    // Each output pixel depends on the input pixels up to StepReach away:
    // blocks with that much overlap, the picture's own border rule at its edges.
    kNeighbourhood,
    // Each output pixel depends on its input pixel and the histogram of the
    // whole picture (equalization, the automatic thresholds): a reduction of
    // the blocks' histograms, then block by block.
    kHistogramGlobal,
    // The size or the place of the pixels changes (turns, flips, rotation,
    // resize, crop): blocks move, are sliced, or are computed from the input
    // rows and columns that they need.
    kGeometry,
    // Draws one sequence of random numbers over the whole picture in order:
    // no block-wise form gives the same bytes.
    kSequenceBound,
    // Depends on the whole picture in a way that no reduction of its blocks
    // gives: labelling numbers the objects in the order of one scan of it,
    // and the frequency steps transform it whole.
    kWholePicture,
};

StepClass ClassifyStep(const ProcessingCommand& command);
// The class of the step as args make it: levels with its own LO and HI is
// pointwise, levels=auto histogram-global.
StepClass ClassifyStep(const ProcessingCommand& command, const CommandArgs& args);

// "pointwise", "neighbourhood", "histogram-global", "geometry", "sequence-bound",
// "whole-picture".
std::string_view StepClassName(StepClass stepClass);

// How far from a pixel a kNeighbourhood step reads with args; 0 for every
// other class.
int32_t StepReach(const ProcessingCommand& command, const CommandArgs& args);
