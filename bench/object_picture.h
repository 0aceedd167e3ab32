// The picture of the objects benchmark: a binary picture (0 ground, 255
// objects) of mixed shapes scattered at random: discs, rings, filled and
// hollow rectangles, ellipses, diagonal strokes, crosses and single specks,
// from 1 to about 30 pixels across, one shape per 600 pixels (80 000 on
// 8000 x 6000). Shapes that happen to touch make one object: on 8000 x 6000
// they make about 50 000 objects. Made from a
// fixed seed: every run and every side sees the same picture.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct ObjectPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows from the top
};

inline ObjectPicture MakeObjectPicture(int width, int height, uint32_t seed = 2028) {
    ObjectPicture picture{width, height,
                          std::vector<uint8_t>(static_cast<std::size_t>(width) * height, 0)};
    std::mt19937 random(seed);
    auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto set = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            picture.pixels[static_cast<std::size_t>(y) * width + x] = 255;
    };
    const int64_t shapes = std::max<int64_t>(1, int64_t{width} * height / 600);
    for (int64_t s = 0; s < shapes; ++s) {
        const int cx = uniform(0, width - 1), cy = uniform(0, height - 1);
        const int r = uniform(1, 12);
        switch (uniform(0, 7)) {
            case 0:  // disc
                for (int y = -r; y <= r; ++y)
                    for (int x = -r; x <= r; ++x)
                        if (x * x + y * y <= r * r) set(cx + x, cy + y);
                break;
            case 1:  // ring
                for (int y = -r; y <= r; ++y)
                    for (int x = -r; x <= r; ++x) {
                        const int d = x * x + y * y;
                        if (d <= r * r && d >= (r * 2 / 3) * (r * 2 / 3)) set(cx + x, cy + y);
                    }
                break;
            case 2: {  // filled rectangle
                const int h = uniform(1, 20);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < r * 2; ++x) set(cx + x, cy + y);
                break;
            }
            case 3: {  // hollow rectangle
                const int h = uniform(3, 30);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < r * 2 + 3; ++x)
                        if (y < 2 || y >= h - 2 || x < 2 || x >= r * 2 + 1) set(cx + x, cy + y);
                break;
            }
            case 4: {  // ellipse
                const int ry = uniform(1, 12);
                for (int y = -ry; y <= ry; ++y)
                    for (int x = -r; x <= r; ++x)
                        if (double(x) * x / (r * r) + double(y) * y / (ry * ry) <= 1.0)
                            set(cx + x, cy + y);
                break;
            }
            case 5:  // diagonal stroke, one pixel wide: joined only through corners
                for (int i = 0; i < r * 2; ++i) set(cx + i, cy + (s % 2 == 0 ? i : -i));
                break;
            case 6:  // cross
                for (int i = -r; i <= r; ++i) {
                    set(cx + i, cy);
                    set(cx + i, cy + 1);
                    set(cx, cy + i);
                    set(cx + 1, cy + i);
                }
                break;
            default:  // speck
                set(cx, cy);
                if (r % 2 == 0) set(cx + 1, cy);
                break;
        }
    }
    return picture;
}
