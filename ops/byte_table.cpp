// Table lookup over a plane. Eight bytes are read and written at a time: the
// lookups stay scalar (there is no byte gather), but the loads and stores of
// the plane are whole words, which roughly halves the instructions per byte.
#include "ops/byte_table.h"

#include <cstring>

void MapPlane(const ByteTable& table, const uint8_t* source, uint8_t* destination, std::size_t n) {
    const uint8_t* entry = table.entry;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t in;
        std::memcpy(&in, source + i, sizeof in);
        uint64_t out = 0;
        for (int byte = 0; byte < 8; ++byte)
            out |= static_cast<uint64_t>(entry[(in >> (8 * byte)) & 0xFFU]) << (8 * byte);
        std::memcpy(destination + i, &out, sizeof out);
    }
    for (; i < n; ++i) destination[i] = entry[source[i]];
}
