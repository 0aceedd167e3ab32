// The labelling of a rectangle's foreground by runs (object_runs.h), and the
// objects' table and number map made from it (objects.h).
//
// A band's rows are read once: each row's foreground mask is computed from
// the three planes, its runs are found a word of the mask at a time, and
// each run is joined with the runs of the row above that it touches. Sums are
// kept per provisional label and added into the roots at the end; they are
// integers, so the order in which they are added cannot change them.
#include "analysis/objects.h"

#include <algorithm>
#include <cstring>

#include "analysis/object_runs.h"

namespace {

constexpr uint32_t kNoLabel = UINT32_MAX;
// Bands shorter than this are not worth a thread of their own.
constexpr int64_t kMinBandRows = 64;

uint32_t Find(std::vector<uint32_t>& parent, uint32_t label) {
    while (parent[label] != label) {
        parent[label] = parent[parent[label]];  // path halving
        label = parent[label];
    }
    return label;
}

// Joins the sets of two roots under the smaller; returns it.
uint32_t JoinRoots(std::vector<uint32_t>& parent, uint32_t a, uint32_t b) {
    if (a == b) return a;
    if (a < b) return parent[b] = a;
    return parent[a] = b;
}

void AddRun(ImageObject& sums, int32_t x0, int32_t x1, int32_t y) {
    const int64_t length = x1 - x0;
    if (sums.area == 0) {
        sums.box = {x0, y, x1 - x0, 1};
    } else {
        const int32_t left = std::min(sums.box.x, x0);
        const int32_t right = std::max(sums.box.x + sums.box.width, x1);
        const int32_t bottom = std::max(sums.box.y + sums.box.height, y + 1);
        const int32_t top = std::min(sums.box.y, y);
        sums.box = {left, top, right - left, bottom - top};
    }
    sums.area += length;
    sums.sumX += (int64_t{x0} + x1 - 1) * length / 2;
    sums.sumY += int64_t{y} * length;
}

void AddSums(ImageObject& into, const ImageObject& from) {
    if (from.area == 0) return;
    if (into.area == 0) {
        into = from;
        return;
    }
    const int32_t left = std::min(into.box.x, from.box.x);
    const int32_t top = std::min(into.box.y, from.box.y);
    const int32_t right = std::max(into.box.x + into.box.width, from.box.x + from.box.width);
    const int32_t bottom = std::max(into.box.y + into.box.height, from.box.y + from.box.height);
    into.box = {left, top, right - left, bottom - top};
    into.area += from.area;
    into.sumX += from.sumX;
    into.sumY += from.sumY;
    into.sumRed += from.sumRed;
    into.sumGreen += from.sumGreen;
    into.sumBlue += from.sumBlue;
    into.sumGray += from.sumGray;
}

// The foreground of one row as 0 and 1 bytes. gray >= T is 1000 * gray's
// numerator >= 1000 * T, so no division is needed.
void MaskRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, int32_t width, uint32_t limit,
             uint8_t flip, uint8_t* mask) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = 299U * r[x] + 587U * g[x] + 114U * b[x];
        mask[x] = static_cast<uint8_t>((v >= limit ? 1 : 0) ^ flip);
    }
}

uint64_t Load8(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

constexpr uint64_t kAllOnes = 0x0101010101010101ULL;

// The first x >= from with mask[x] == want, or width.
int32_t NextWith(const uint8_t* mask, int32_t from, int32_t width, bool want) {
    int32_t x = from;
    const uint64_t skip = want ? 0 : kAllOnes;
    while (x + 8 <= width && Load8(mask + x) == skip) x += 8;
    while (x < width && (mask[x] != 0) != want) ++x;
    return x;
}

struct RowPlanes {
    const uint8_t* r;
    const uint8_t* g;
    const uint8_t* b;
};

void AddColours(ImageObject& sums, const RowPlanes& row, int32_t x0, int32_t x1) {
    uint64_t red = 0, green = 0, blue = 0, gray = 0;
    for (int32_t x = x0; x < x1; ++x) {
        red += row.r[x];
        green += row.g[x];
        blue += row.b[x];
        gray += (299U * row.r[x] + 587U * row.g[x] + 114U * row.b[x]) / 1000U;
    }
    sums.sumRed += red;
    sums.sumGreen += green;
    sums.sumBlue += blue;
    sums.sumGray += gray;
}

void LabelBand(const ImageRecord& image, const ObjectRule& rule, const PixelRect& rect,
               bool withSums, const WorkContext& work, ObjectBand& band) {
    const int32_t width = rect.width;
    const int32_t reach = rule.connectivity == 4 ? 0 : 1;
    const uint32_t limit = 1000U * static_cast<uint32_t>(std::clamp(rule.threshold, 0, 256));
    const uint8_t flip = rule.dark ? 1 : 0;
    std::vector<uint8_t> mask(static_cast<std::size_t>(width));
    band.rowStart.assign(1, 0);
    std::size_t prevBegin = 0, prevEnd = 0;
    for (int32_t row = band.begin; row < band.end; ++row) {
        // A cancelled run stops; what it leaves is thrown away.
        if ((row - band.begin) % 64 == 63 && IsCancelled(work)) band.end = row;
        if (row == band.end) break;
        const int32_t y = rect.y + row;
        const RowPlanes planes = {image.PictureRow(0, y) + rect.x, image.PictureRow(1, y) + rect.x,
                                  image.PictureRow(2, y) + rect.x};
        MaskRow(planes.r, planes.g, planes.b, width, limit, flip, mask.data());
        std::size_t above = prevBegin;
        for (int32_t x = NextWith(mask.data(), 0, width, true); x < width;
             x = NextWith(mask.data(), x, width, true)) {
            const int32_t x0 = x;
            x = NextWith(mask.data(), x, width, false);
            const int32_t x1 = x;
            // The runs of the row above that this one touches: they overlap
            // [x0 - reach, x1 + reach).
            while (above < prevEnd && band.runs[above].x1 <= x0 - reach) ++above;
            uint32_t label = kNoLabel;
            for (std::size_t k = above; k < prevEnd && band.runs[k].x0 < x1 + reach; ++k) {
                const uint32_t other = Find(band.parent, band.runs[k].label);
                label = label == kNoLabel ? other : JoinRoots(band.parent, label, other);
            }
            if (label == kNoLabel) {
                label = static_cast<uint32_t>(band.parent.size());
                band.parent.push_back(label);
                band.sums.emplace_back();
            }
            band.runs.push_back({x0, x1, label});
            ImageObject& sums = band.sums[label];
            AddRun(sums, rect.x + x0, rect.x + x1, y);
            if (withSums) AddColours(sums, planes, x0, x1);
        }
        prevBegin = prevEnd;
        prevEnd = band.runs.size();
        band.rowStart.push_back(static_cast<uint32_t>(prevEnd));
    }
}

// Joins the last row of upper with the first row of lower (global labels).
void JoinBands(const ObjectBand& upper, const ObjectBand& lower, int32_t reach,
               std::vector<uint32_t>& parent) {
    if (upper.end == upper.begin || lower.end == lower.begin) return;
    const std::size_t aboveEnd = upper.rowStart.back();
    std::size_t above = upper.rowStart[upper.rowStart.size() - 2];
    const std::size_t belowEnd = lower.rowStart[1];
    for (std::size_t j = 0; j < belowEnd; ++j) {
        const ObjectRun& run = lower.runs[j];
        while (above < aboveEnd && upper.runs[above].x1 <= run.x0 - reach) ++above;
        for (std::size_t k = above; k < aboveEnd && upper.runs[k].x0 < run.x1 + reach; ++k)
            JoinRoots(parent, Find(parent, upper.labelOffset + upper.runs[k].label),
                      Find(parent, lower.labelOffset + run.label));
    }
}

}  // namespace

void ForEachObjectBand(const WorkContext& work, ObjectLabelling& labelling,
                       const std::function<void(ObjectBand& band)>& body) {
    ForEachBand(work, static_cast<int64_t>(labelling.bands.size()), 1,
                [&](int64_t begin, int64_t end) {
                    for (int64_t k = begin; k < end; ++k) body(labelling.bands[k]);
                });
}

void LabelRuns(const ImageRecord& image, const ObjectRule& rule, const PixelRect& rect,
               bool withSums, const WorkContext& work, ObjectLabelling& labelling) {
    labelling = {};
    labelling.rect = rect;
    if (!RectInsideImage(rect, image.Width(), image.Height())) return;
    const int64_t rows = rect.height;
    const int64_t bandCount =
        std::clamp<int64_t>(rows / kMinBandRows, 1, std::max<unsigned>(work.threads, 1));
    labelling.bands.resize(static_cast<std::size_t>(bandCount));
    for (int64_t k = 0; k < bandCount; ++k) {
        labelling.bands[k].begin = static_cast<int32_t>(rows * k / bandCount);
        labelling.bands[k].end = static_cast<int32_t>(rows * (k + 1) / bandCount);
    }
    ForEachObjectBand(work, labelling, [&](ObjectBand& band) {
        LabelBand(image, rule, rect, withSums, work, band);
        AddProgress(work, 2 * static_cast<uint64_t>(band.end - band.begin));
    });

    // Every label of every band, pointed at its band's root, then joined
    // across the bands' edges.
    uint32_t total = 0;
    for (ObjectBand& band : labelling.bands) {
        band.labelOffset = total;
        total += static_cast<uint32_t>(band.parent.size());
    }
    std::vector<uint32_t>& parent = labelling.root;
    parent.resize(total);
    for (ObjectBand& band : labelling.bands)
        for (uint32_t l = 0; l < band.parent.size(); ++l)
            parent[band.labelOffset + l] = band.labelOffset + Find(band.parent, l);
    const int32_t reach = rule.connectivity == 4 ? 0 : 1;
    for (std::size_t k = 1; k < labelling.bands.size(); ++k)
        JoinBands(labelling.bands[k - 1], labelling.bands[k], reach, parent);
    // A label's parent is never larger than the label, so one pass in order
    // points every label at its root.
    for (uint32_t l = 0; l < total; ++l) parent[l] = parent[parent[l]];

    std::vector<ImageObject> sums(total);
    for (const ObjectBand& band : labelling.bands)
        for (uint32_t l = 0; l < band.sums.size(); ++l)
            AddSums(sums[parent[band.labelOffset + l]], band.sums[l]);
    labelling.number.assign(total, 0);
    int64_t count = 0;
    for (uint32_t l = 0; l < total; ++l) {
        if (parent[l] != l) {
            labelling.number[l] = labelling.number[parent[l]];
        } else if (sums[l].area >= rule.minArea) {
            labelling.number[l] = static_cast<uint32_t>(++count);
            if (withSums) {
                sums[l].number = count;
                labelling.objects.push_back(sums[l]);
            }
        }
    }
}

std::vector<ImageObject> FindObjects(const ImageRecord& image, const ObjectRule& rule,
                                     const PixelRect& rect, const WorkContext& work) {
    ObjectLabelling labelling;
    LabelRuns(image, rule, rect, true, work, labelling);
    AddProgress(work, static_cast<uint64_t>(std::max(0, rect.height)));
    return std::move(labelling.objects);
}

std::vector<ImageObject> FindObjects(const ImageRecord& image, const ObjectRule& rule,
                                     const WorkContext& work) {
    return FindObjects(image, rule, PixelRect{0, 0, image.Width(), image.Height()}, work);
}

ObjectMap MapObjects(const ImageRecord& image, const ObjectRule& rule, const PixelRect& rect,
                     const WorkContext& work) {
    ObjectMap map;
    ObjectLabelling labelling;
    LabelRuns(image, rule, rect, false, work, labelling);
    if (labelling.bands.empty()) return map;
    map.rect = rect;
    const std::size_t width = static_cast<std::size_t>(rect.width);
    map.numbers.assign(width * static_cast<std::size_t>(rect.height), 0);
    ForEachObjectBand(work, labelling, [&](ObjectBand& band) {
        for (int32_t row = band.begin; row < band.end; ++row) {
            uint32_t* line = map.numbers.data() + static_cast<std::size_t>(row) * width;
            for (uint32_t i = band.rowStart[row - band.begin];
                 i < band.rowStart[row - band.begin + 1]; ++i) {
                const ObjectRun& run = band.runs[i];
                std::fill(line + run.x0, line + run.x1, RunNumber(labelling, band, run));
            }
        }
    });
    for (uint32_t n : labelling.number) map.count = std::max<int64_t>(map.count, n);
    return map;
}
