// The one table of processing commands: for every command of the image menu,
// its menu id, its batch name, its menu label, its three parameter slots, and
// the call it makes on an image. The main window's WM_COMMAND, lumarin-batch
// and the tests all read this table; nobody keeps a second list of ids.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "image/image_record.h"

constexpr int kParamSlotCount = 3;

// One parameter slot as a command asks for it. A slot that is not used is
// {false, L"使用しません", 0, 0}.
struct ParamSlotSpec {
    bool enabled;
    const wchar_t* label;
    double minValue;
    double maxValue;
};

// What a command's call receives: the slot values (already clamped into their
// ranges) and the seed of the random source for the noise commands.
struct CommandArgs {
    double values[kParamSlotCount];
    uint32_t seed;
};

enum class CommandKind {
    kOperation,  // changes the image; the window redraws it afterwards
    kHistogram,  // fills the histogram tables and opens the histogram window
};

struct ProcessingCommand {
    int id;                     // menu command id
    const char* batchName;      // lumarin-batch apply name, e.g. "gray-ntsc"
    const wchar_t* menuLabel;   // the label of the menu item, with its "&" mnemonic
    CommandKind kind;
    bool asksForParams;         // opens the parameter dialog first
    ParamSlotSpec slots[kParamSlotCount];
    // Runs the operation on image. Null for kHistogram.
    void (*run)(ImageRecord& image, const CommandArgs& args);
    // Draws from the random source, so its result depends on args.seed.
    bool usesSeed = false;
};

// Every processing command, point operations first, then the 3 x 3 filters.
std::span<const ProcessingCommand> ProcessingCommands();

// Null when no command has that id or name.
const ProcessingCommand* FindCommandById(int id);
const ProcessingCommand* FindCommandByName(std::string_view batchName);

// The rows of each family; ProcessingCommands() joins them.
std::span<const ProcessingCommand> PointCommands();
std::span<const ProcessingCommand> FilterCommands();

// Number of enabled slots: how many values a batch name takes.
int EnabledSlotCount(const ProcessingCommand& command);
