// The label colours and the label step's painting (label_colours.h).
#include "analysis/label_colours.h"

#include <algorithm>
#include <cstring>

#include "analysis/object_runs.h"

namespace {

// Turns object numbers into colours and repaints a picture with them. PaintObjects first has
// LabelRuns find the runs of the whole picture, then overwrites the planes band by band, asking
// LabelColour for the colour of each numbered run. The labelling must be finished before the first
// write, because it reads the same planes that the painting replaces.
constexpr int64_t kHueSteps = 1530;  // six sectors of 255
constexpr int64_t kHueStride = 949;  // prime to 1530: every hue once per cycle

}  // namespace

LabelRgb LabelColour(int64_t number) {
    if (number <= 0) return {0, 0, 0};
    // Reducing before multiplying keeps the product small for any number. Number 2 gives hue 949,
    // which is sector 3 with remainder 184, so its colour is {0, 71, 255}.
    const int64_t hue = ((number - 1) % kHueSteps) * kHueStride % kHueSteps;
    // Each sector moves one channel by 0..254, so that no two hues meet.
    const uint8_t up = static_cast<uint8_t>(hue % 255);
    const uint8_t down = static_cast<uint8_t>(255 - hue % 255);
    switch (hue / 255) {
        case 0:
            return {255, up, 0};
        case 1:
            return {down, 255, 0};
        case 2:
            return {0, 255, up};
        case 3:
            return {0, down, 255};
        case 4:
            return {up, 0, 255};
        default:
            return {255, 0, down};
    }
}

void PaintObjects(ImageRecord& image, const ObjectRule& rule, const WorkContext& work) {
    const PixelRect whole = {0, 0, image.Width(), image.Height()};
    ObjectLabelling labelling;
    LabelRuns(image, rule, whole, false, work, labelling);
    const std::size_t width = static_cast<std::size_t>(whole.width);
    // Bands hold separate rows, so the threads never write the same bytes. The rectangle starts at
    // 0, 0, so its rows and run columns are the picture's own.
    ForEachObjectBand(work, labelling, [&](ObjectBand& band) {
        for (int32_t row = band.begin; row < band.end; ++row) {
            uint8_t* planes[3] = {image.PictureRow(0, row), image.PictureRow(1, row),
                                  image.PictureRow(2, row)};
            for (uint8_t* plane : planes) std::memset(plane, 0, width);
            for (uint32_t i = band.rowStart[row - band.begin];
                 i < band.rowStart[row - band.begin + 1]; ++i) {
                const ObjectRun& run = band.runs[i];
                const uint32_t number = RunNumber(labelling, band, run);
                // Objects under the minimum area have number 0 and keep the black of the cleared
                // row.
                if (number == 0) continue;
                const LabelRgb colour = LabelColour(number);
                std::memset(planes[0] + run.x0, colour.r,
                            static_cast<std::size_t>(run.x1 - run.x0));
                std::memset(planes[1] + run.x0, colour.g,
                            static_cast<std::size_t>(run.x1 - run.x0));
                std::memset(planes[2] + run.x0, colour.b,
                            static_cast<std::size_t>(run.x1 - run.x0));
            }
        }
        AddProgress(work, static_cast<uint64_t>(band.end - band.begin));
    });
}
