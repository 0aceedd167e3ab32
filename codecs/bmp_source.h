// BmpSource: where the BMP decoder's bytes come from, a block at a time, and
// MemoryBmpSource, the source over a file held in memory. The decoder (bmp.h)
// reads through it; the file reader (bmp_load.cpp), the tests and the fuzz
// target provide their own sources.
#pragma once

#include <cstddef>
#include <cstdint>

// The smallest block a source may hand out: the headers are read through
// smaller pieces, but eight pixels of every depth (the unit a row too long
// for one block is cut into) must fit.
constexpr std::size_t kBmpMinBlockBytes = 64;

// Where the decoder's bytes come from. Read hands out up to BlockSize()
// bytes that lie inside the file, valid until the next call.
class BmpSource {
  public:
    virtual ~BmpSource() = default;
    virtual uint64_t Size() const = 0;
    // At least kBmpMinBlockBytes.
    virtual std::size_t BlockSize() const = 0;
    // The size bytes at offset (size <= BlockSize(), offset + size <= Size());
    // null when they cannot be read.
    virtual const uint8_t* Read(uint64_t offset, std::size_t size) = 0;
};

// A file held in memory, handed out in place.
class MemoryBmpSource : public BmpSource {
  public:
    // blockBytes below kBmpMinBlockBytes counts as kBmpMinBlockBytes.
    MemoryBmpSource(const uint8_t* data, std::size_t size, std::size_t blockBytes = SIZE_MAX);
    uint64_t Size() const override { return size_; }
    std::size_t BlockSize() const override { return blockBytes_; }
    const uint8_t* Read(uint64_t offset, std::size_t size) override;

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t blockBytes_;
};
