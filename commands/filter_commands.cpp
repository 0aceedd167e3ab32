// Rows of the command table for the 3 x 3 filters, in the order of the
// "3x3フィルタ(&F)" menu: mean, sharpening, Roberts, Prewitt, Sobel,
// Laplacian, median. None of them asks for parameters.
#include "commands/command_table.h"
#include "filters/filters.h"

namespace {

using RunFunction = void (*)(ImageRecord& image, const CommandArgs& args, const WorkContext& work);

constexpr ParamSlotSpec kUnused = {false, TextId::kSlotUnused, 0, 0};

// Every 3 x 3 filter reads its eight neighbours: one pixel around.
int32_t ReachOnePixel(const CommandArgs&) {
    // Three rows and three columns centred on a pixel extend one pixel from it on each side.
    return 1;
}

// Builds one row at compile time. Scope and reach are set together here, so every filter added
// through this function declares a reach of one pixel; a wider kernel needs a reach function of
// its own.
constexpr ProcessingCommand Filter(int id, const char* batchName, TextId label, RunFunction run) {
    ProcessingCommand command = {
        id, batchName, label, CommandKind::kOperation, false, {kUnused, kUnused, kUnused}, run};
    command.scope = CommandScope::kNeighbourhood;
    command.reach = ReachOnePixel;
    return command;
}

// The operation is a template argument, so each instantiation is a plain function that fits
// RunFunction and takes nothing from CommandArgs.
template <void (*Operation)(ImageRecord&, const WorkContext&)>
void Run(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, work);
}

// Fixes the neighbour count at compile time: Sharpen3x3 with 4 and with 8 become two separate run
// functions over one operation.
template <void (*Operation)(ImageRecord&, int, const WorkContext&), int kNeighbours>
void RunNeighbours(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, kNeighbours, work);
}

// Fixes the edge mode in the same way, so the three rows of one operator differ in kMode alone.
template <void (*Operation)(ImageRecord&, EdgeMode, const WorkContext&), EdgeMode kMode>
void RunEdge(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, kMode, work);
}

// The ids are not in numeric order: 40052 comes after 40073. The number in a batch name and the
// template argument must be kept in step by hand, since a mismatch would still compile.
constexpr ProcessingCommand kFilterCommands[] = {
    Filter(40045, "mean", TextId::kCommandMean3x3, Run<SmoothMean3x3>),
    Filter(40054, "sharpen4", TextId::kCommandSharpen4, RunNeighbours<Sharpen3x3, 4>),
    Filter(40055, "sharpen8", TextId::kCommandSharpen8, RunNeighbours<Sharpen3x3, 8>),
    Filter(40065, "roberts-x", TextId::kCommandRobertsX, RunEdge<EdgeRoberts, EdgeX>),
    Filter(40066, "roberts-y", TextId::kCommandRobertsY, RunEdge<EdgeRoberts, EdgeY>),
    Filter(40067, "roberts-strength", TextId::kCommandRobertsStrength,
           RunEdge<EdgeRoberts, EdgeStrength>),
    Filter(40068, "prewitt-x", TextId::kCommandPrewittX, RunEdge<EdgePrewitt, EdgeX>),
    Filter(40069, "prewitt-y", TextId::kCommandPrewittY, RunEdge<EdgePrewitt, EdgeY>),
    Filter(40070, "prewitt-strength", TextId::kCommandPrewittStrength,
           RunEdge<EdgePrewitt, EdgeStrength>),
    Filter(40071, "sobel-x", TextId::kCommandSobelX, RunEdge<EdgeSobel, EdgeX>),
    Filter(40072, "sobel-y", TextId::kCommandSobelY, RunEdge<EdgeSobel, EdgeY>),
    Filter(40073, "sobel-strength", TextId::kCommandSobelStrength,
           RunEdge<EdgeSobel, EdgeStrength>),
    Filter(40052, "laplacian4", TextId::kCommandLaplacian4, RunNeighbours<Laplacian3x3, 4>),
    Filter(40053, "laplacian8", TextId::kCommandLaplacian8, RunNeighbours<Laplacian3x3, 8>),
    Filter(40116, "median", TextId::kCommandMedian3x3, Run<Median3x3>),
};

}  // namespace

// The span points into a constant array with static storage, so it stays valid for the whole run
// of the program.
std::span<const ProcessingCommand> FilterCommands() {
    return kFilterCommands;
}
