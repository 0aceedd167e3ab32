// The crop row of the command table (crop_command.h). It changes the size,
// so it is kWholeImage: a region does not apply to it, and a selection ends
// with it. Its rectangle is checked against the image before it runs
// (sizeAfter); a rectangle that does not fit changes nothing.
#include "commands/crop_command.h"

#include <cstring>

#include "commands/step_syntax.h"
#include "image/memory.h"
#include "image/wide_text.h"

namespace {

constexpr ParamSlotSpec kUnused = {false, TextId::kSlotUnused, 0, 0};

void RunCrop(ImageRecord& image, const CommandArgs& args, const WorkContext&) {
    const PixelRect rect = CropRect(args);
    const int32_t imageWidth = image.Width();
    const int32_t imageHeight = image.Height();
    if (!RectInsideImage(rect, imageWidth, imageHeight)) return;
    const std::size_t w = static_cast<std::size_t>(rect.width);
    const std::size_t n = w * static_cast<std::size_t>(rect.height);
    PlaneBuffers planes(n);
    const uint8_t* const from[] = {image.red, image.green, image.blue};
    // Plane rows run bottom first: the rectangle's bottom row is the new row 0.
    const std::size_t firstRow = static_cast<std::size_t>(imageHeight - rect.y - rect.height);
    for (int c = 0; c < 3; ++c) {
        for (std::size_t row = 0; row < static_cast<std::size_t>(rect.height); ++row)
            std::memcpy(planes[c] + row * w,
                        from[c] + (firstRow + row) * static_cast<std::size_t>(imageWidth) + rect.x,
                        w);
    }
    ReplacePlanes(image, rect.width, rect.height, planes[0], planes[1], planes[2]);
    planes.Release();
}

std::string ParseCrop(std::wstring_view text, bool hasValues, CommandArgs& args) {
    PixelRect rect;
    if (!hasValues || !ParseStepRect(text, rect)) return TextUtf8(TextId::kStepCropUsage);
    args.extra = CropArgs(rect).extra;
    return {};
}

std::wstring FormatCrop(const CommandArgs& args) {
    return FormatStepRect(CropRect(args));
}

// The size a crop leaves: its rectangle's, which must lie inside the image.
std::string CropSize(const CommandArgs& args, int32_t& width, int32_t& height) {
    const PixelRect rect = CropRect(args);
    if (RectInsideImage(rect, width, height)) {
        width = rect.width;
        height = rect.height;
        return {};
    }
    return FormatTextUtf8(
        TextId::kStepCropOutside,
        {ToUtf8(FormatStepRect(rect)), std::to_string(width), std::to_string(height)});
}

constexpr ProcessingCommand MakeCrop() {
    ProcessingCommand command = {40180,
                                 "crop",
                                 TextId::kMenuEditCrop,
                                 CommandKind::kOperation,
                                 false,
                                 {kUnused, kUnused, kUnused},
                                 RunCrop};
    command.scope = CommandScope::kWholeImage;
    command.parseValues = ParseCrop;
    command.formatValues = FormatCrop;
    command.valuesSynopsis = "X,Y,W,H";
    command.sizeAfter = CropSize;
    return command;
}

constexpr ProcessingCommand kCropCommands[] = {MakeCrop()};

}  // namespace

CommandArgs CropArgs(const PixelRect& rect) {
    CommandArgs args{{0, 0, 0}, 0};
    args.extra = {static_cast<double>(rect.x), static_cast<double>(rect.y),
                  static_cast<double>(rect.width), static_cast<double>(rect.height)};
    return args;
}

PixelRect CropRect(const CommandArgs& args) {
    if (args.extra.size() != 4) return {};
    for (double value : args.extra)
        if (!(value >= 0 && value <= 2147483647.0)) return {};
    return {static_cast<int32_t>(args.extra[0]), static_cast<int32_t>(args.extra[1]),
            static_cast<int32_t>(args.extra[2]), static_cast<int32_t>(args.extra[3])};
}

const ProcessingCommand& CropCommand() {
    return kCropCommands[0];
}

std::span<const ProcessingCommand> CropCommands() {
    return kCropCommands;
}
