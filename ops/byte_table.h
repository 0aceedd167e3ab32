// ByteTable: a 256-entry table that maps one channel value to another, and
// its application to whole planes. Operations whose result depends on one
// channel value alone compute the table once per call, with their own
// arithmetic, and then only look values up.
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteTable {
    uint8_t entry[256];
};

// destination[i] = table.entry[source[i]] for i < n; source may equal destination.
void MapPlane(const ByteTable& table, const uint8_t* source, uint8_t* destination, std::size_t n);
