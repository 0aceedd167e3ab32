// EncodeBmp24 and SaveBmp: the 24-bit file form of an image. Whatever depth
// the image was read from, the file written is uncompressed 24-bit with a
// 40-byte info header and the pixel data at offset 54.
#include "image/bmp.h"
#include "image/bmp_file.h"

void HeadersFor24BitSave(const ImageRecord& image, BmpFileHeader& fileHeader,
                         BmpInfoHeader& infoHeader) {
    fileHeader = image.fileHeader;
    infoHeader = image.infoHeader;
    fileHeader.bfSize = infoHeader.biSizeImage + static_cast<uint32_t>(kBmpHeadersSize);
    fileHeader.bfOffBits = static_cast<uint32_t>(kBmpHeadersSize);
    infoHeader.biSize = static_cast<uint32_t>(kBmpInfoHeaderSize);
    infoHeader.biBitCount = 24;
}

std::vector<uint8_t> EncodeBmp24(const ImageRecord& image) {
    BmpFileHeader fileHeader;
    BmpInfoHeader infoHeader;
    HeadersFor24BitSave(image, fileHeader, infoHeader);
    const int32_t w = image.infoHeader.biWidth;
    const int32_t h = image.infoHeader.biHeight;
    const std::size_t stride = static_cast<std::size_t>(image.rowStride);
    const std::size_t rows = h > 0 ? static_cast<std::size_t>(h) : 0;

    // Zero-filled, so the padding at the end of each row is 0.
    std::vector<uint8_t> bytes(kBmpHeadersSize + stride * rows, 0);
    WriteBmpFileHeader(fileHeader, bytes.data());
    WriteBmpInfoHeader(infoHeader, bytes.data() + kBmpFileHeaderSize);
    uint8_t* pixels = bytes.data() + kBmpHeadersSize;
    for (std::size_t i = 0; i < rows && w > 0; ++i) {
        uint8_t* out = pixels + i * stride;
        const std::size_t base = i * static_cast<std::size_t>(w);
        const uint8_t* r = image.red + base;
        const uint8_t* g = image.green + base;
        const uint8_t* b = image.blue + base;
        for (int32_t j = 0; j < w; ++j) {
            out[3 * j] = b[j];
            out[3 * j + 1] = g[j];
            out[3 * j + 2] = r[j];
        }
    }
    return bytes;
}

BmpSaveResult SaveBmp(ImageRecord& image, const wchar_t* path) {
    const std::vector<uint8_t> bytes = EncodeBmp24(image);
    switch (ReplaceFileContents(path, bytes.data(), bytes.size())) {
        case FileWriteResult::kCannotCreate: return BmpSaveResult::kCannotCreate;
        case FileWriteResult::kWriteFailed: return BmpSaveResult::kWriteFailed;
        case FileWriteResult::kWritten: break;
    }
    // Only a save that reached the disk changes the record.
    HeadersFor24BitSave(image, image.fileHeader, image.infoHeader);
    return BmpSaveResult::kSaved;
}
