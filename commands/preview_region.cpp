// The preview of a step on a visible rectangle, computed on as little of the
// picture as gives the whole run's bytes there (preview_region.h).
//
// The part that a step changes is target = visible ∩ region (the whole image
// when there is no selection); the rest of the visible rectangle keeps the
// image's pixels. A per-pixel step gives on target's pixels alone what it
// gives on the whole image there. A neighbourhood step reads up to its reach
// around each pixel, so target grown by the reach (clipped to the image)
// holds every neighbour that the whole run reads for target's pixels; where
// the grown part is clipped its edge is the image's own edge, so the border
// rule applies as on the whole image, and elsewhere the rows that the rule
// treats as border lie in the margin, which is not shown. This is the rule by
// which RunCommand runs a step inside a selection.
#include "commands/preview_region.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "commands/step_class.h"
#include "image/memory.h"

OwnedImage::OwnedImage(OwnedImage&& other) noexcept : record_(other.record_) {
    ResetImage(other.record_);
}

OwnedImage& OwnedImage::operator=(OwnedImage&& other) noexcept {
    if (this != &other) {
        ClearImage(record_);
        record_ = other.record_;
        ResetImage(other.record_);
    }
    return *this;
}

namespace {

bool SameArgs(const CommandArgs& a, const CommandArgs& b) {
    for (int i = 0; i < kParamSlotCount; ++i)
        if (a.values[i] != b.values[i]) return false;
    return a.seed == b.seed && a.extra == b.extra && a.region == b.region;
}

bool EmptyRect(const PixelRect& rect) {
    return rect.width <= 0 || rect.height <= 0;
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int64_t left = std::max<int64_t>(a.x, b.x);
    const int64_t top = std::max<int64_t>(a.y, b.y);
    const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
    const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
    if (right <= left || bottom <= top) return {};
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
}

PixelRect Grown(const PixelRect& rect, int32_t reach, int32_t imageWidth, int32_t imageHeight) {
    const PixelRect grown{
        static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t{rect.x} - reach)),
        static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t{rect.y} - reach)),
        static_cast<int32_t>(
            std::min<int64_t>(INT32_MAX, int64_t{rect.width} + 2 * int64_t{reach})),
        static_cast<int32_t>(
            std::min<int64_t>(INT32_MAX, int64_t{rect.height} + 2 * int64_t{reach}))};
    return ClipToImage(grown, imageWidth, imageHeight);
}

// A record of rect's pixels of image (rect lies inside it), with image's
// headers for that size.
OwnedImage CopyPart(const ImageRecord& image, const PixelRect& rect) {
    OwnedImage part;
    ImageRecord& record = part.record();
    record.fileHeader = image.fileHeader;
    record.infoHeader = image.infoHeader;
    SetImageSize(record, rect.width, rect.height);
    const std::size_t w = static_cast<std::size_t>(rect.width);
    const std::size_t n = w * static_cast<std::size_t>(rect.height);
    record.red = AllocateBytes(n);
    record.green = AllocateBytes(n);
    record.blue = AllocateBytes(n);
    for (int c = 0; c < 3; ++c)
        for (int32_t y = 0; y < rect.height; ++y)
            std::memcpy(record.PictureRow(c, y), image.PictureRow(c, rect.y + y) + rect.x, w);
    return part;
}

CommandArgs WithoutRegion(const CommandArgs& args) {
    CommandArgs whole = args;
    whole.region.reset();
    return whole;
}

bool MayChangeSize(const ProcessingCommand& command) {
    return command.scope == CommandScope::kWholeImage || command.sizeAfter != nullptr;
}

// The step run over all it changes, as RunCommand runs it: the rectangle
// that it changes (in the image) and its pixels there.
OwnedImage RunOverRegion(const ProcessingCommand& command, const CommandArgs& args,
                         const ImageRecord& image, const WorkContext& work, PixelRect& rect) {
    const PixelRect all{0, 0, image.Width(), image.Height()};
    rect = args.region.value_or(all);
    if (command.scope == CommandScope::kNeighbourhood && rect != all) {
        // RunCommand reads the region grown by the reach; only the region is kept.
        const PixelRect read = Grown(rect, StepReach(command, args), image.Width(), image.Height());
        OwnedImage grown = CopyPart(image, read);
        RunCommand(command, grown.record(), WithoutRegion(args), work);
        return CopyPart(grown.record(),
                        {rect.x - read.x, rect.y - read.y, rect.width, rect.height});
    }
    OwnedImage part = CopyPart(image, rect);
    RunCommand(command, part.record(), WithoutRegion(args), work);
    return part;
}

}  // namespace

void PreviewCache::Clear() {
    command_ = nullptr;
    result_.Clear();
}

const OwnedImage* PreviewCache::Find(const ProcessingCommand& command, const CommandArgs& args,
                                     int32_t imageWidth, int32_t imageHeight,
                                     PixelRect& rect) const {
    if (command_ != &command || imageWidth != imageWidth_ || imageHeight != imageHeight_ ||
        !SameArgs(args, args_) || result_.empty())
        return nullptr;
    rect = rect_;
    return &result_;
}

void PreviewCache::Keep(const ProcessingCommand& command, const CommandArgs& args,
                        int32_t imageWidth, int32_t imageHeight, const PixelRect& rect,
                        OwnedImage&& result) {
    command_ = &command;
    args_ = args;
    imageWidth_ = imageWidth;
    imageHeight_ = imageHeight;
    rect_ = rect;
    result_ = std::move(result);
}

void CopyPixels(const ImageRecord& from, const PixelRect& rect, ImageRecord& to, int32_t x,
                int32_t y) {
    for (int c = 0; c < 3; ++c)
        for (int32_t row = 0; row < rect.height; ++row)
            std::memcpy(to.PictureRow(c, y + row) + x, from.PictureRow(c, rect.y + row) + rect.x,
                        static_cast<std::size_t>(rect.width));
}

PixelRect ClipToImage(const PixelRect& visible, int32_t imageWidth, int32_t imageHeight) {
    return Intersect(visible, {0, 0, imageWidth, imageHeight});
}

bool PreviewRegion(const ProcessingCommand& command, const CommandArgs& args,
                   const ImageRecord& image, const PixelRect& visible, const WorkContext& work,
                   PreviewPixels& out, PreviewCache* cache) {
    out = PreviewPixels{};
    if (command.run == nullptr) return false;
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    const PixelRect all{0, 0, width, height};

    if (MayChangeSize(command)) {
        // The result's size and every pixel's place may change: the whole result.
        OwnedImage result;
        CopyImage(result.record(), image);
        RunCommand(command, result.record(), args, work);
        if (IsCancelled(work)) return false;
        out.resultWidth = result.record().Width();
        out.resultHeight = result.record().Height();
        out.rect = {0, 0, out.resultWidth, out.resultHeight};
        out.pixels = std::move(result);
        out.whole = true;
        return true;
    }

    const PixelRect shown = ClipToImage(visible, width, height);
    out.resultWidth = width;
    out.resultHeight = height;
    out.rect = shown;
    out.whole = shown == all;
    if (EmptyRect(shown)) return true;
    out.pixels = CopyPart(image, shown);
    // A selection that does not lie inside the image changes nothing (RunCommand).
    if (args.region.has_value() && !RectInsideImage(*args.region, width, height)) return true;
    const PixelRect target = Intersect(shown, args.region.value_or(all));
    if (EmptyRect(target)) return true;
    const int32_t toX = target.x - shown.x;
    const int32_t toY = target.y - shown.y;

    switch (ClassifyStep(command, args)) {
        case StepClass::kPointwise: {
            // The visible part is all that changes: the step runs on it in place.
            if (target == shown) {
                RunCommand(command, out.pixels.record(), WithoutRegion(args), work);
                return !IsCancelled(work);
            }
            OwnedImage part = CopyPart(image, target);
            RunCommand(command, part.record(), WithoutRegion(args), work);
            if (IsCancelled(work)) return false;
            CopyPixels(part.record(), {0, 0, target.width, target.height}, out.pixels.record(), toX,
                       toY);
            return true;
        }
        case StepClass::kNeighbourhood: {
            const PixelRect read = Grown(target, StepReach(command, args), width, height);
            // Nothing to read beyond the visible part (it is the picture): in place.
            if (target == shown && read == shown) {
                RunCommand(command, out.pixels.record(), WithoutRegion(args), work);
                return !IsCancelled(work);
            }
            OwnedImage part = CopyPart(image, read);
            RunCommand(command, part.record(), WithoutRegion(args), work);
            if (IsCancelled(work)) return false;
            CopyPixels(part.record(),
                       {target.x - read.x, target.y - read.y, target.width, target.height},
                       out.pixels.record(), toX, toY);
            return true;
        }
        default:
            break;
    }
    // A step that reads all that it changes: run it there once and keep it.
    PixelRect changed{};
    const OwnedImage* kept = cache ? cache->Find(command, args, width, height, changed) : nullptr;
    OwnedImage fresh;
    if (kept == nullptr) {
        fresh = RunOverRegion(command, args, image, work, changed);
        if (IsCancelled(work)) return false;
        if (cache != nullptr) {
            cache->Keep(command, args, width, height, changed, std::move(fresh));
            kept = cache->Find(command, args, width, height, changed);
        } else {
            kept = &fresh;
        }
    }
    CopyPixels(kept->record(),
               {target.x - changed.x, target.y - changed.y, target.width, target.height},
               out.pixels.record(), toX, toY);
    return true;
}

bool PreviewableText(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(L" \t\u3000");
    if (first == std::wstring_view::npos) return true;
    const wchar_t c = text[first];
    return (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}
