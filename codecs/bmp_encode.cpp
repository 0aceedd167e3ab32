// EncodeBmp24 and SaveBmp: the 24-bit file form of an image. Whatever depth
// the image was read from, the file written is uncompressed 24-bit with a
// 40-byte info header and the pixel data at offset 54. SaveBmp encodes into
// one block buffer and writes it out each time it fills, so the file is never
// whole in memory.
#include <algorithm>

#include "codecs/bmp.h"
#include "image/bmp_file.h"
#include "image/memory.h"

namespace {

// The file's bytes in one buffer, written out to the replacement file each
// time the next piece would not fit. After a failed write it writes nothing more.
class BlockWriter {
  public:
    BlockWriter(FileReplacement& file, std::size_t capacity)
        : file_(file), capacity_(capacity), buffer_(AllocateScratch(capacity)) {}

    // Room for size bytes (at most the capacity) after what the buffer holds.
    uint8_t* Take(std::size_t size) {
        if (used_ + size > capacity_) Flush();
        uint8_t* room = buffer_.get() + used_;
        used_ += size;
        return room;
    }
    bool Finish() {
        Flush();
        return ok_;
    }
    bool ok() const { return ok_; }

  private:
    void Flush() {
        if (ok_ && used_ > 0) ok_ = file_.Write(buffer_.get(), used_);
        used_ = 0;
    }

    FileReplacement& file_;
    std::size_t capacity_;
    ScratchBuffer buffer_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

}  // namespace

void HeadersFor24BitSave(const ImageRecord& image, BmpFileHeader& fileHeader,
                         BmpInfoHeader& infoHeader) {
    fileHeader = image.fileHeader;
    infoHeader = image.infoHeader;
    fileHeader.bfSize = infoHeader.biSizeImage + static_cast<uint32_t>(kBmpHeadersSize);
    fileHeader.bfOffBits = static_cast<uint32_t>(kBmpHeadersSize);
    infoHeader.biSize = static_cast<uint32_t>(kBmpInfoHeaderSize);
    infoHeader.biBitCount = 24;
}

void EncodeBmp24Pixels(const ImageRecord& image, int32_t row, int32_t first, int32_t count,
                       bool pad, uint8_t* out) {
    const std::size_t at =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(image.infoHeader.biWidth) +
        static_cast<std::size_t>(first);
    const uint8_t* r = image.red + at;
    const uint8_t* g = image.green + at;
    const uint8_t* b = image.blue + at;
    for (int32_t j = 0; j < count; ++j) {
        out[3 * j] = b[j];
        out[3 * j + 1] = g[j];
        out[3 * j + 2] = r[j];
    }
    if (!pad) return;
    // The padding is written, never left to a zero-filled buffer.
    const int32_t padding = image.rowStride - 3 * image.infoHeader.biWidth;
    for (int32_t k = 0; k < padding; ++k) out[3 * count + k] = 0;
}

std::vector<uint8_t> EncodeBmp24(const ImageRecord& image) {
    BmpFileHeader fileHeader;
    BmpInfoHeader infoHeader;
    HeadersFor24BitSave(image, fileHeader, infoHeader);
    const int32_t w = image.infoHeader.biWidth;
    const int32_t h = image.infoHeader.biHeight;
    const std::size_t stride = static_cast<std::size_t>(image.rowStride);
    const std::size_t rows = h > 0 ? static_cast<std::size_t>(h) : 0;

    std::vector<uint8_t> bytes(kBmpHeadersSize + stride * rows);
    WriteBmpFileHeader(fileHeader, bytes.data());
    WriteBmpInfoHeader(infoHeader, bytes.data() + kBmpFileHeaderSize);
    for (std::size_t i = 0; i < rows && w > 0; ++i)
        EncodeBmp24Pixels(image, static_cast<int32_t>(i), 0, w, true,
                          bytes.data() + kBmpHeadersSize + i * stride);
    return bytes;
}

BmpSaveResult SaveBmp(ImageRecord& image, const wchar_t* path, std::size_t blockBytes) {
    BmpFileHeader fileHeader;
    BmpInfoHeader infoHeader;
    HeadersFor24BitSave(image, fileHeader, infoHeader);
    const int32_t w = image.infoHeader.biWidth;
    const int32_t h = image.infoHeader.biHeight;
    const std::size_t stride = static_cast<std::size_t>(image.rowStride);
    const std::size_t rows = h > 0 && w > 0 ? static_cast<std::size_t>(h) : 0;

    FileReplacement file;
    switch (file.Begin(path)) {
        case FileWriteResult::kCannotCreate:
            return BmpSaveResult::kCannotCreate;
        case FileWriteResult::kWriteFailed:
            return BmpSaveResult::kWriteFailed;
        case FileWriteResult::kWritten:
            break;
    }
    // A block never larger than the file, and always room for the headers
    // (kBmpMinBlockBytes is more than they take).
    const std::size_t fileSize = kBmpHeadersSize + stride * rows;
    BlockWriter out(file, std::min(std::max(blockBytes, kBmpMinBlockBytes), fileSize));
    uint8_t* headers = out.Take(kBmpHeadersSize);
    WriteBmpFileHeader(fileHeader, headers);
    WriteBmpInfoHeader(infoHeader, headers + kBmpFileHeaderSize);

    const std::size_t block = std::max(blockBytes, kBmpMinBlockBytes);
    // A row longer than a block goes out in spans of whole pixels; the last
    // span keeps room for the padding (at most 3 bytes).
    const auto spanPixels = static_cast<int32_t>(
        std::min<std::size_t>((block - 3) / 3, static_cast<std::size_t>(INT32_MAX)));
    const auto padding =
        static_cast<std::size_t>(image.rowStride) - 3 * static_cast<std::size_t>(w > 0 ? w : 0);
    for (std::size_t i = 0; i < rows && out.ok(); ++i) {
        const auto row = static_cast<int32_t>(i);
        if (stride <= block) {
            EncodeBmp24Pixels(image, row, 0, w, true, out.Take(stride));
            continue;
        }
        for (int32_t j = 0; j < w; j += spanPixels) {
            const int32_t count = std::min(spanPixels, w - j);
            const bool last = count == w - j;
            const std::size_t bytes = 3 * static_cast<std::size_t>(count) + (last ? padding : 0);
            EncodeBmp24Pixels(image, row, j, count, last, out.Take(bytes));
        }
    }
    if (!out.Finish()) return BmpSaveResult::kWriteFailed;
    switch (file.Commit()) {
        case FileWriteResult::kCannotCreate:
            return BmpSaveResult::kCannotCreate;
        case FileWriteResult::kWriteFailed:
            return BmpSaveResult::kWriteFailed;
        case FileWriteResult::kWritten:
            break;
    }
    // Only a save that reached the disk changes the record.
    HeadersFor24BitSave(image, image.fileHeader, image.infoHeader);
    return BmpSaveResult::kSaved;
}
