// libFuzzer target for the BMP decoder: any input must be decoded or refused
// without reading outside it (the sanitizers watch), read in small blocks it
// must give exactly what it gives in one, and whatever decodes must survive
// the writer: EncodeBmp24 and a second DecodeBmp give the same planes and
// headers, or the target aborts.
//
// Allocation stays bounded by the input: a file that decodes holds its pixel
// data (s x h bytes, s >= 1 when w >= 1), so each plane of w x h bytes is at
// most 8 times the input (1 bit per pixel); w = 0 or h = 0 gives empty planes
// whatever the other side says.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/bmp.h"
#include "codecs/bmp_source.h"
#include "image/image_record.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameBytes(const uint8_t* a, const uint8_t* b, std::size_t n) {
    return n == 0 || std::memcmp(a, b, n) == 0;
}

std::vector<uint8_t> Headers(const BmpFileHeader& file, const BmpInfoHeader& info) {
    std::vector<uint8_t> bytes(kBmpHeadersSize);
    WriteBmpFileHeader(file, bytes.data());
    WriteBmpInfoHeader(info, bytes.data() + kBmpFileHeaderSize);
    return bytes;
}

// Hands out each block in a heap buffer of exactly its size, so that the
// sanitizers catch a decoder that reads past the block it asked for.
class ExactBlockSource : public BmpSource {
  public:
    ExactBlockSource(const uint8_t* data, std::size_t size, std::size_t blockBytes)
        : data_(data), size_(size), blockBytes_(blockBytes) {}
    uint64_t Size() const override { return size_; }
    std::size_t BlockSize() const override { return blockBytes_; }
    const uint8_t* Read(uint64_t offset, std::size_t size) override {
        Check(size <= blockBytes_ && offset + size <= size_);
        block_.reset(new uint8_t[size == 0 ? 1 : size]);
        if (size > 0) std::memcpy(block_.get(), data_ + offset, size);
        return block_.get();
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t blockBytes_;
    std::unique_ptr<uint8_t[]> block_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ImageRecord image;
    ResetImage(image);
    const BmpLoadResult result = DecodeBmp(image, data, size);

    // The block size varies with the input, so rows meet block ends everywhere
    // and rows longer than a block are read in spans.
    ExactBlockSource blocks(data, size, kBmpMinBlockBytes + size % 193);
    ImageRecord byBlocks;
    ResetImage(byBlocks);
    Check(DecodeBmp(byBlocks, blocks) == result);
    Check(Headers(byBlocks.fileHeader, byBlocks.infoHeader) ==
          Headers(image.fileHeader, image.infoHeader));
    if (result == kBmpDecoded) {
        const std::size_t n = PixelCount(image);
        Check(SameBytes(image.red, byBlocks.red, n));
        Check(SameBytes(image.green, byBlocks.green, n));
        Check(SameBytes(image.blue, byBlocks.blue, n));
    }
    ClearImage(byBlocks);
    if (result != kBmpDecoded) {
        Check(result == kBmpRefused);
        Check(image.red == nullptr && image.green == nullptr && image.blue == nullptr);
        return 0;
    }
    Check(image.red != nullptr && image.green != nullptr && image.blue != nullptr);
    const BmpInfoHeader& info = image.infoHeader;
    Check(image.Width() >= 0 && image.Height() >= 0);
    Check(image.rowStride == (image.Width() * 3 + 3) / 4 * 4);
    Check(info.biSizeImage ==
          static_cast<uint32_t>(image.rowStride) * static_cast<uint32_t>(image.Height()));
    Check(info.biClrUsed == 0 && info.biClrImportant == 0 && info.biCompression == 0);

    const std::vector<uint8_t> file = EncodeBmp24(image);
    Check(file.size() == kBmpHeadersSize + info.biSizeImage);
    ImageRecord again;
    ResetImage(again);
    Check(DecodeBmp(again, file.data(), file.size()) == kBmpDecoded);
    const std::size_t n = PixelCount(image);
    Check(PixelCount(again) == n);
    Check(SameBytes(image.red, again.red, n));
    Check(SameBytes(image.green, again.green, n));
    Check(SameBytes(image.blue, again.blue, n));
    BmpFileHeader savedFile;
    BmpInfoHeader savedInfo;
    HeadersFor24BitSave(image, savedFile, savedInfo);
    Check(Headers(again.fileHeader, again.infoHeader) == Headers(savedFile, savedInfo));
    Check(again.rowStride == image.rowStride);

    ClearImage(image);
    ClearImage(again);
    return 0;
}
