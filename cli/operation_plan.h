// The operation words of lumarin-batch apply, shared by its one-file and its
// many-files form: "NAME[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H]" checked against the command table
// and turned into steps, and running the steps on an image. Nothing here reads or writes a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "commands/command_table.h"
#include "image/image_record.h"

struct PlannedStep {
    const ProcessingCommand* command;
    CommandArgs args;
    bool ownSeed;  // "@SEED" was written: it wins over --seed
};

// Turns one "NAME[=VALUES][@SEED][@region=X,Y,W,H]" word into a step; a
// non-empty result is a usage problem. The marks are step_syntax.h's.
std::string PlanStep(const std::wstring& word, PlannedStep& step);

// Runs the steps in order on image; a noise operation draws from its own
// seed when it has one, else from seed.
void RunSteps(ImageRecord& image, std::span<const PlannedStep> steps, uint32_t seed,
              const WorkContext& work = {});

// Why the steps cannot run on an image of width x height (a step's region
// or crop does not lie inside the image as the steps before leave it, or a
// step's result would be over the pixel limit), or an empty string. Checked after the input
// is read and before any step runs, so that a refused run writes nothing.
std::string CheckStepSizes(int32_t width, int32_t height, std::span<const PlannedStep> steps);

// "NAME", "NAME=V,V" or "NAME=V[@SEED]" as the operation is written on the command line.
std::string Synopsis(const ProcessingCommand& command);
// The labels of the enabled slots, ", " between them.
std::string SlotLabels(const ProcessingCommand& command);
// One line per image operation: its synopsis and, where it takes values, their labels.
std::string OperationList();
