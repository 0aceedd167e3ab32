// Rows of the command table for the 3 x 3 filters, in the order of the
// "3x3フィルタ(&F)" menu: mean, sharpening, Roberts, Prewitt, Sobel,
// Laplacian, median. None of them asks for parameters.
#include "commands/command_table.h"
#include "filters/filters.h"

namespace {

using RunFunction = void (*)(ImageRecord& image, const CommandArgs& args, const WorkContext& work);

constexpr ParamSlotSpec kUnused = {false, L"使用しません", 0, 0};

// Every 3 x 3 filter reads its eight neighbours: one pixel around.
int32_t ReachOnePixel(const CommandArgs&) {
    return 1;
}

// Builds one row of the table. The false is asksForParams and all three slots are unused, so a
// filter runs without asking for values. Run and the other two wrappers below give it a plain
// function pointer.
constexpr ProcessingCommand Filter(int id, const char* batchName, const wchar_t* menuLabel,
                                   RunFunction run) {
    ProcessingCommand command = {
        id, batchName, menuLabel, CommandKind::kOperation, false, {kUnused, kUnused, kUnused}, run};
    // These two belong together: the neighbourhood scope makes the result of a rectangle depend on
    // pixels outside it, and reach says how many pixels beyond its edge are read.
    command.scope = CommandScope::kNeighbourhood;
    command.reach = ReachOnePixel;
    return command;
}

template <void (*Operation)(ImageRecord&, const WorkContext&)>
void Run(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, work);
}

// Fixes the filter's int argument at compile time, because a row's run has no place for it.
// Sharpen3x3 with 4 and with 8 thus become two separate functions for two rows.
template <void (*Operation)(ImageRecord&, int, const WorkContext&), int kNeighbours>
void RunNeighbours(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, kNeighbours, work);
}

template <void (*Operation)(ImageRecord&, EdgeMode, const WorkContext&), EdgeMode kMode>
void RunEdge(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, kMode, work);
}

// The rows follow the menu, not the ids: 40052 comes after 40073. A row can move without changing
// its id or batch name, which are what the lookups go by.
constexpr ProcessingCommand kFilterCommands[] = {
    Filter(40045, "mean", L"平滑化(&A)", Run<SmoothMean3x3>),
    Filter(40054, "sharpen4", L"4方向先鋭化(&F)", RunNeighbours<Sharpen3x3, 4>),
    Filter(40055, "sharpen8", L"8方向先鋭化(&E)", RunNeighbours<Sharpen3x3, 8>),
    Filter(40065, "roberts-x", L"Roberts(X方向)(&X)", RunEdge<EdgeRoberts, EdgeX>),
    Filter(40066, "roberts-y", L"Roberts(Y方向)(&Y)", RunEdge<EdgeRoberts, EdgeY>),
    Filter(40067, "roberts-strength", L"Roberts(強さ)(&G)", RunEdge<EdgeRoberts, EdgeStrength>),
    Filter(40068, "prewitt-x", L"Prewitt(X方向)(&X)", RunEdge<EdgePrewitt, EdgeX>),
    Filter(40069, "prewitt-y", L"Prewitt(Y方向)(&Y)", RunEdge<EdgePrewitt, EdgeY>),
    Filter(40070, "prewitt-strength", L"Prewitt(強さ)(&G)", RunEdge<EdgePrewitt, EdgeStrength>),
    Filter(40071, "sobel-x", L"Sobel(X方向)(&X)", RunEdge<EdgeSobel, EdgeX>),
    Filter(40072, "sobel-y", L"Sobel(Y方向)(&Y)", RunEdge<EdgeSobel, EdgeY>),
    Filter(40073, "sobel-strength", L"Sobel(強さ)(&G)", RunEdge<EdgeSobel, EdgeStrength>),
    Filter(40052, "laplacian4", L"4方向ラプラシアン(&F)", RunNeighbours<Laplacian3x3, 4>),
    Filter(40053, "laplacian8", L"8方向ラプラシアン(&E)", RunNeighbours<Laplacian3x3, 8>),
    Filter(40116, "median", L"メディアン(&M)", Run<Median3x3>),
};

}  // namespace

std::span<const ProcessingCommand> FilterCommands() {
    // The array has static storage, so the span stays valid for the whole run of the program.
    return kFilterCommands;
}
