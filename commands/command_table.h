// The one table of processing commands: for every command of the image menu,
// its menu id, its batch name, its menu label, its three parameter slots, and
// the call it makes on an image. The main window's WM_COMMAND, lumarin-batch
// and the tests all read this table; nobody keeps a second list of ids.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "text/text.h"
#include "work/work_context.h"

constexpr int kParamSlotCount = 3;

// One parameter slot as a command asks for it. A slot that is not used is
// {false, TextId::kSlotUnused, 0, 0}.
struct ParamSlotSpec {
    bool enabled;
    TextId label;  // the slot's label with its range, in the table of texts
    double minValue;
    double maxValue;
};

// What a command's call receives: the slot values (already clamped into their
// ranges), the seed of the random source for the noise commands, the values
// of a command whose word has a syntax of its own (a custom kernel, a resize
// or rotation), and the rectangle that the command may change.
struct CommandArgs {
    double values[kParamSlotCount];
    uint32_t seed;
    std::vector<double> extra{};  // read and written by the command's own parseValues/formatValues
    std::optional<PixelRect> region{};  // none: the whole image
};

enum class CommandKind {
    kOperation,  // changes the image; the window redraws it afterwards
    kHistogram,  // fills the histogram tables and opens the histogram window
};

// What a command reads around the pixels that it changes, which decides how
// it runs inside a rectangle (RunCommand).
enum class CommandScope {
    // Each pixel of a rectangle depends only on the rectangle's own pixels
    // (point operations; flips, equalization and automatic thresholds of the
    // rectangle alone; noise drawn for its pixels).
    kPointwise,
    // Each pixel depends on the pixels up to reach(args) away, which may lie
    // outside the rectangle: the neighbourhood filters.
    kNeighbourhood,
    // The whole image, whatever the rectangle; the size may change (turns,
    // rotation, resize). A selection is cleared by such a step.
    kWholeImage,
};

struct ProcessingCommand {
    int id;                 // menu command id
    const char* batchName;  // lumarin-batch apply name, e.g. "gray-ntsc"
    TextId label;           // the label of the menu item, with its "&" mnemonic
    CommandKind kind;
    bool asksForParams;  // opens the parameter dialog first
    ParamSlotSpec slots[kParamSlotCount];
    // Runs the operation on image, on at most work.threads threads. Null for
    // kHistogram. Called through RunCommand, which handles args.region.
    void (*run)(ImageRecord& image, const CommandArgs& args, const WorkContext& work);
    // Draws from the random source, so its result depends on args.seed.
    bool usesSeed = false;
    CommandScope scope = CommandScope::kPointwise;
    // kNeighbourhood: how far from a pixel the operation reads, in pixels.
    int32_t (*reach)(const CommandArgs& args) = nullptr;
    // A word whose values do not follow the slots rule ("kernel=3x3:1,2,1,...",
    // "resize=50%"): parseValues reads the text after "=" (hasValues false when
    // there was no "=") into args and returns the usage problem, or an empty
    // string; formatValues writes args back as that text (empty: no "=").
    // Null for commands whose values are their enabled slots.
    std::string (*parseValues)(std::wstring_view text, bool hasValues, CommandArgs& args) = nullptr;
    std::wstring (*formatValues)(const CommandArgs& args) = nullptr;
    // With parseValues: the values as lumarin-batch ops shows them, e.g. "W,H[,FILTER]".
    const char* valuesSynopsis = nullptr;
    // The window asks for the values through a dialog of the command's own
    // (app/), not the parameter dialog.
    bool ownDialog = false;
    // A command that may change the size: turns width x height into the size
    // of its result and returns why that result cannot be made (over the pixel
    // limit), or an empty string. Null: the size stays.
    std::string (*sizeAfter)(const CommandArgs& args, int32_t& width, int32_t& height) = nullptr;
};

// Every processing command, point operations first, then the 3 x 3 filters, then
// the turns, the rotation and the resize.
std::span<const ProcessingCommand> ProcessingCommands();

// Null when no command has that id or name.
const ProcessingCommand* FindCommandById(int id);
const ProcessingCommand* FindCommandByName(std::string_view batchName);

// The rows of each family; ProcessingCommands() joins them.
std::span<const ProcessingCommand> PointCommands();
std::span<const ProcessingCommand> FilterCommands();
std::span<const ProcessingCommand> CropCommands();
std::span<const ProcessingCommand> GeometryCommands();
std::span<const ProcessingCommand> LargeFilterCommands();
std::span<const ProcessingCommand> AutoThresholdCommands();
std::span<const ProcessingCommand> AnalysisCommands();
std::span<const ProcessingCommand> LevelsCommands();

// The labels in the current language: the command's menu item (with its "&"
// mnemonic) and a slot's label with its range.
const wchar_t* MenuLabel(const ProcessingCommand& command);
const wchar_t* SlotLabel(const ParamSlotSpec& slot);
std::span<const ProcessingCommand> FrequencyCommands();

// Number of enabled slots: how many values a batch name takes.
int EnabledSlotCount(const ProcessingCommand& command);

// Runs command (an operation row) on image: the one entry that the window,
// lumarin-batch and the tests call. With args.region only the pixels inside
// it change, as the row's scope says (kWholeImage rows ignore it); a region
// that does not lie inside the image changes nothing, so callers check it.
void RunCommand(const ProcessingCommand& command, ImageRecord& image, const CommandArgs& args,
                const WorkContext& work = {});

// A step inside a rectangle, in three parts, for a caller that runs it apart
// from the image (the window's worker, while the window keeps showing the
// image): RunCommand is CopyStepPart, RunCommandOnPart and PutStepPartBack
// in turn, so that either way gives the same pixels and holds no more than
// the rectangle grown by the row's reach.
struct StepPart {
    PixelRect read;     // the pixels the step reads, in the image
    PixelRect changed;  // the pixels it changes (args.region), in the image
};
// The part of a step on an image of that size; none when the step runs on the
// whole image (no region, a kWholeImage row, or the region is the whole
// image). The region must lie inside the image.
std::optional<StepPart> PartOfStep(const ProcessingCommand& command, const CommandArgs& args,
                                   int32_t imageWidth, int32_t imageHeight);
// part.read's pixels of image as a record of their own (image's headers for
// that size); freed with ClearImage.
void CopyStepPart(const ImageRecord& image, const StepPart& part, ImageRecord& pixels);
// Runs command on the copied pixels, as RunCommand does inside the region.
void RunCommandOnPart(const ProcessingCommand& command, ImageRecord& pixels,
                      const CommandArgs& args, const WorkContext& work = {});
// Writes part.changed's pixels of the run's result back into image.
void PutStepPartBack(const ImageRecord& pixels, const StepPart& part, ImageRecord& image);
