// A plain reference of the labelling: a flood fill from every foreground
// pixel that no object holds yet, in the order of the scan, over a
// rectangle of a test picture, with the objects' sums counted pixel by
// pixel. What analysis/objects.h computes must equal it exactly.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/objects.h"
#include "ops/grayscale.h"

struct ReferenceObjects {
    std::vector<uint32_t> numbers;  // per pixel of the rectangle, row by row from the top
    std::vector<ImageObject> objects;
};

inline ReferenceObjects FloodFillObjects(const ImageRecord& image, const ObjectRule& rule,
                                         const PixelRect& rect) {
    const int32_t w = rect.width, h = rect.height;
    auto at = [&](int32_t x, int32_t y) {  // rectangle coordinates
        return image.PictureRowStart(rect.y + y) + static_cast<std::size_t>(rect.x + x);
    };
    auto foreground = [&](int32_t x, int32_t y) {
        const std::size_t i = at(x, y);
        return IsForeground(NtscGrayOf(image.red[i], image.green[i], image.blue[i]), rule);
    };
    // -1: not visited; otherwise the index of the fill that took the pixel.
    std::vector<int64_t> fill(static_cast<std::size_t>(w) * h, -1);
    std::vector<std::vector<std::pair<int32_t, int32_t>>> members;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (fill[y * std::size_t(w) + x] >= 0 || !foreground(x, y)) continue;
            const int64_t index = static_cast<int64_t>(members.size());
            members.emplace_back();
            std::vector<std::pair<int32_t, int32_t>> stack = {{x, y}};
            fill[y * std::size_t(w) + x] = index;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                members[index].push_back({px, py});
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || (rule.connectivity == 4 && dx != 0 && dy != 0))
                            continue;
                        const int32_t nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        int64_t& mark = fill[ny * std::size_t(w) + nx];
                        if (mark >= 0 || !foreground(nx, ny)) continue;
                        mark = index;
                        stack.push_back({nx, ny});
                    }
            }
        }
    ReferenceObjects result;
    result.numbers.assign(fill.size(), 0);
    std::vector<uint32_t> numberOfFill(members.size(), 0);
    for (std::size_t f = 0; f < members.size(); ++f) {
        if (static_cast<int64_t>(members[f].size()) < rule.minArea) continue;
        ImageObject object;
        object.number = static_cast<int64_t>(result.objects.size()) + 1;
        numberOfFill[f] = static_cast<uint32_t>(object.number);
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
        for (const auto& [x, y] : members[f]) {
            const std::size_t i = at(x, y);
            ++object.area;
            object.sumX += rect.x + x;
            object.sumY += rect.y + y;
            object.sumRed += image.red[i];
            object.sumGreen += image.green[i];
            object.sumBlue += image.blue[i];
            object.sumGray += NtscGrayOf(image.red[i], image.green[i], image.blue[i]);
            left = std::min(left, rect.x + x);
            right = std::max(right, rect.x + x);
            top = std::min(top, rect.y + y);
            bottom = std::max(bottom, rect.y + y);
        }
        object.box = {left, top, right - left + 1, bottom - top + 1};
        result.objects.push_back(object);
    }
    for (std::size_t i = 0; i < fill.size(); ++i)
        if (fill[i] >= 0) result.numbers[i] = numberOfFill[static_cast<std::size_t>(fill[i])];
    return result;
}
