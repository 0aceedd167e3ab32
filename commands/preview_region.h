// The live preview of a step: the pixels of one visible rectangle of the
// step's result, as RunCommand on the whole image (or its selection) would
// give them, without running the step on more of the picture than those
// pixels need.
//
// How much is computed follows the step's class (step_class.h): a per-pixel
// step runs on the visible part of the changed rectangle alone, a
// neighbourhood step on that part grown by its reach; a step that reads the
// whole changed rectangle (its histogram, one sequence of random numbers,
// one scan or transform of it) or that moves pixels runs on all of it once,
// and PreviewCache keeps that result so that scrolling and zooming only copy
// from it. A step that may change the picture's size gives its whole result.
// Nothing here knows about windows; no operation knows about previews.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/command_table.h"
#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "work/work_context.h"

// An ImageRecord that frees its planes with it; movable, not copyable.
class OwnedImage {
  public:
    OwnedImage() { ResetImage(record_); }
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    OwnedImage(OwnedImage&& other) noexcept;
    OwnedImage& operator=(OwnedImage&& other) noexcept;
    ~OwnedImage() { ClearImage(record_); }

    ImageRecord& record() { return record_; }
    const ImageRecord& record() const { return record_; }
    bool empty() const { return record_.red == nullptr; }
    void Clear() { ClearImage(record_); }

  private:
    ImageRecord record_;
};

// What the view shows of a step's result: pixels holds the result's pixels
// at rect (counted in the result, which is resultWidth x resultHeight).
struct PreviewPixels {
    OwnedImage pixels;
    PixelRect rect{};
    int32_t resultWidth = 0;
    int32_t resultHeight = 0;
    // The pixels are the whole result (a step that may change the size, or a
    // visible rectangle that covers the picture).
    bool whole = false;
};

// The result of a step over its whole rectangle, kept between previews of
// the same step with the same values on the same image. The caller empties
// it when the image changes.
class PreviewCache {
  public:
    void Clear();
    // The kept result when it was made by command with args on an image of
    // that size; null otherwise.
    const OwnedImage* Find(const ProcessingCommand& command, const CommandArgs& args,
                           int32_t imageWidth, int32_t imageHeight, PixelRect& rect) const;
    void Keep(const ProcessingCommand& command, const CommandArgs& args, int32_t imageWidth,
              int32_t imageHeight, const PixelRect& rect, OwnedImage&& result);

  private:
    const ProcessingCommand* command_ = nullptr;
    CommandArgs args_{};
    int32_t imageWidth_ = 0;
    int32_t imageHeight_ = 0;
    PixelRect rect_{};
    OwnedImage result_;
};

// The rectangle of the image's pixels that a preview of visible computes:
// visible clipped to the image (empty when they do not meet).
PixelRect ClipToImage(const PixelRect& visible, int32_t imageWidth, int32_t imageHeight);

// Computes into out the pixels of visible (clipped to the image) of the
// result of RunCommand(command, image, args); for a step that may change the
// size, the whole result. cache (may be null) keeps and gives the whole
// results of the steps that need them. False when work was cancelled before
// the pixels were complete (out is then to be thrown away) or the row has
// nothing to run.
bool PreviewRegion(const ProcessingCommand& command, const CommandArgs& args,
                   const ImageRecord& image, const PixelRect& visible, const WorkContext& work,
                   PreviewPixels& out, PreviewCache* cache = nullptr);

// Copies the pixels of from at rect (in from's coordinates, inside it) to to
// at (x, y), where they fit inside to.
void CopyPixels(const ImageRecord& from, const PixelRect& rect, ImageRecord& to, int32_t x,
                int32_t y);

// A field's text from which a live preview takes a value: empty, or one whose
// first non-blank character (space, tab, ideographic space) is a digit, a sign
// or a point. Any other text keeps the last good preview; OK still reads it
// by the field's own rule.
bool PreviewableText(std::wstring_view text);
