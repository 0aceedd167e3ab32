// Joins the families of command rows into the one table, looks rows up, and
// runs a row on an image or on a rectangle of it.
//
// Inside a rectangle a row runs on a record of its own that holds only the
// pixels it needs, and only the rectangle is put back, so that work and
// memory follow the rectangle and not the image: a kPointwise row gets the
// rectangle alone, a kNeighbourhood row the rectangle grown by its reach and
// clipped to the image. The grown margin is the very neighbours that the
// row reads on the whole image, and it is clipped only where the rectangle
// reaches the image's edge, where the part's edge is the image's own edge:
// there the row's border rule applies as it does on the whole image, and
// elsewhere the rows and columns that the rule treats as border lie in the
// margin, which is not put back.
#include "commands/command_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/memory.h"

namespace {

std::vector<ProcessingCommand> JoinFamilies() {
    std::vector<ProcessingCommand> all;
    for (auto family : {PointCommands(), AutoThresholdCommands(), FilterCommands(),
                        LargeFilterCommands(), GeometryCommands(), CropCommands(),
                        AnalysisCommands(), LevelsCommands(), FrequencyCommands()})
        all.insert(all.end(), family.begin(), family.end());
    return all;
}

}  // namespace

std::span<const ProcessingCommand> ProcessingCommands() {
    static const std::vector<ProcessingCommand> table = JoinFamilies();
    return table;
}

const ProcessingCommand* FindCommandById(int id) {
    for (const ProcessingCommand& command : ProcessingCommands())
        if (command.id == id) return &command;
    return nullptr;
}

const ProcessingCommand* FindCommandByName(std::string_view batchName) {
    for (const ProcessingCommand& command : ProcessingCommands())
        if (batchName == command.batchName) return &command;
    return nullptr;
}

const wchar_t* MenuLabel(const ProcessingCommand& command) {
    return Text(command.label);
}

const wchar_t* SlotLabel(const ParamSlotSpec& slot) {
    return Text(slot.label);
}

int EnabledSlotCount(const ProcessingCommand& command) {
    int count = 0;
    for (const ParamSlotSpec& slot : command.slots) count += slot.enabled ? 1 : 0;
    return count;
}

namespace {

// A record of rect's pixels of image (which holds rect), with image's headers
// for that size; the caller frees it with ClearImage.
void CopyPart(const ImageRecord& image, const PixelRect& rect, ImageRecord& part) {
    ResetImage(part);
    part.fileHeader = image.fileHeader;
    part.infoHeader = image.infoHeader;
    SetImageSize(part, rect.width, rect.height);
    const std::size_t w = static_cast<std::size_t>(rect.width);
    const std::size_t n = w * static_cast<std::size_t>(rect.height);
    uint8_t** const to[] = {&part.red, &part.green, &part.blue};
    for (int c = 0; c < 3; ++c) {
        *to[c] = AllocateBytes(n);
        for (int32_t y = 0; y < rect.height; ++y)
            std::memcpy(part.PictureRow(c, y), image.PictureRow(c, rect.y + y) + rect.x, w);
    }
}

// Puts the pixels of part at (inner.x, inner.y) back into image at rect,
// inner being rect moved into part's coordinates.
void PutBack(const ImageRecord& part, const PixelRect& inner, ImageRecord& image,
             const PixelRect& rect) {
    for (int c = 0; c < 3; ++c)
        for (int32_t y = 0; y < rect.height; ++y)
            std::memcpy(image.PictureRow(c, rect.y + y) + rect.x,
                        part.PictureRow(c, inner.y + y) + inner.x,
                        static_cast<std::size_t>(rect.width));
}

// rect grown by reach on every side, clipped to the image.
PixelRect Grown(const PixelRect& rect, int32_t reach, int32_t imageWidth, int32_t imageHeight) {
    const int64_t left = std::max<int64_t>(0, int64_t{rect.x} - reach);
    const int64_t top = std::max<int64_t>(0, int64_t{rect.y} - reach);
    const int64_t right = std::min<int64_t>(imageWidth, int64_t{rect.x} + rect.width + reach);
    const int64_t bottom = std::min<int64_t>(imageHeight, int64_t{rect.y} + rect.height + reach);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
}

}  // namespace

std::optional<StepPart> PartOfStep(const ProcessingCommand& command, const CommandArgs& args,
                                   int32_t imageWidth, int32_t imageHeight) {
    if (!args.region.has_value() || command.scope == CommandScope::kWholeImage ||
        *args.region == PixelRect{0, 0, imageWidth, imageHeight})
        return std::nullopt;
    int32_t reach = 0;
    if (command.scope == CommandScope::kNeighbourhood && command.reach != nullptr)
        reach = std::max(0, command.reach(args));
    return StepPart{Grown(*args.region, reach, imageWidth, imageHeight), *args.region};
}

void CopyStepPart(const ImageRecord& image, const StepPart& part, ImageRecord& pixels) {
    CopyPart(image, part.read, pixels);
}

void RunCommandOnPart(const ProcessingCommand& command, ImageRecord& pixels,
                      const CommandArgs& args, const WorkContext& work) {
    if (command.run != nullptr) command.run(pixels, args, work);
}

void PutStepPartBack(const ImageRecord& pixels, const StepPart& part, ImageRecord& image) {
    const PixelRect& rect = part.changed;
    PutBack(pixels, {rect.x - part.read.x, rect.y - part.read.y, rect.width, rect.height}, image,
            rect);
}

void RunCommand(const ProcessingCommand& command, ImageRecord& image, const CommandArgs& args,
                const WorkContext& work) {
    if (command.run == nullptr) return;
    const int32_t imageWidth = image.Width();
    const int32_t imageHeight = image.Height();
    const std::optional<StepPart> part = PartOfStep(command, args, imageWidth, imageHeight);
    if (!part.has_value()) return command.run(image, args, work);
    // Callers check the rectangle against the image (a selection always lies
    // inside it, lumarin-batch refuses one that does not); one that does not
    // changes nothing rather than pixels it does not name.
    if (!RectInsideImage(part->changed, imageWidth, imageHeight)) return;
    ImageRecord pixels;
    CopyStepPart(image, *part, pixels);
    RunCommandOnPart(command, pixels, args, work);
    PutStepPartBack(pixels, *part, image);
    ClearImage(pixels);
}
