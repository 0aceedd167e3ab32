// The record operations: ResetImage, ClearImage, CopyImage, RestoreOriginal,
// and the change of size that the geometry operations and undo make.
#include "image/image_record.h"

#include <cstring>

#include "image/memory.h"

std::size_t PixelCount(const ImageRecord& record) {
    const int32_t w = record.Width();
    const int32_t h = record.Height();
    if (w <= 0 || h <= 0) return 0;
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// True when the whole source fitted. The loop stops at the source's null or after kPathCapacity -
// 1 characters; in the second case the next source character tells whether the text ended exactly
// there or was cut. A cut copy is still null-terminated.
bool CopyPath(wchar_t* destination, const wchar_t* source) {
    if (destination == source) return true;
    int i = 0;
    for (; i < kPathCapacity - 1 && source[i] != L'\0'; ++i) destination[i] = source[i];
    destination[i] = L'\0';
    return source[i] == L'\0';
}

// Forgets the planes without freeing them, so it suits a record whose pointers are not yet set or
// whose planes belong elsewhere. ClearImage is the one that frees.
void ResetImage(ImageRecord& record) {
    record.path[0] = L'\0';
    record.fileHeader = {};
    record.infoHeader = {};
    record.rowStride = 0;
    record.red = nullptr;
    record.green = nullptr;
    record.blue = nullptr;
}

void ClearImage(ImageRecord& record) {
    FreePlanes(record);
    ResetImage(record);
}

void FreePlanes(ImageRecord& record) {
    // Going through the addresses of the pointers lets each be nulled in the record, so a second
    // call does nothing.
    for (uint8_t** plane : {&record.red, &record.green, &record.blue}) {
        if (*plane != nullptr) FreeBytes(*plane);
        *plane = nullptr;
    }
}

namespace {

void AllocatePlanes(ImageRecord& record, std::size_t n) {
    record.red = AllocateBytes(n);
    record.green = AllocateBytes(n);
    record.blue = AllocateBytes(n);
}

// Source's path, headers and pixels into destination, whose planes already
// hold PixelCount(source) bytes each.
void CopyIntoPlanes(ImageRecord& destination, const ImageRecord& source) {
    CopyPath(destination.path, source.path);
    destination.fileHeader = source.fileHeader;
    destination.infoHeader = source.infoHeader;
    destination.rowStride = source.rowStride;
    const std::size_t n = PixelCount(source);
    if (n == 0) return;
    std::memcpy(destination.red, source.red, n);
    std::memcpy(destination.green, source.green, n);
    std::memcpy(destination.blue, source.blue, n);
}

}  // namespace

void CopyImage(ImageRecord& destination, const ImageRecord& source) {
    AllocatePlanes(destination, PixelCount(source));
    CopyIntoPlanes(destination, source);
}

void RestoreOriginal(ImageRecord& current, const ImageRecord& original) {
    const std::size_t n = PixelCount(original);
    if (PixelCount(current) != n) {
        // A turn or a resize changed the current image's size.
        FreePlanes(current);
        AllocatePlanes(current, n);
    }
    CopyIntoPlanes(current, original);
}

void SetImageSize(ImageRecord& record, int32_t width, int32_t height) {
    record.infoHeader.biWidth = width;
    record.infoHeader.biHeight = height;
    // The 24-bit form's rows, padded to 4 bytes; the pixel limit keeps this in 32 bits.
    record.rowStride = static_cast<int32_t>((static_cast<int64_t>(width) * 3 + 3) / 4 * 4);
    // The planes are not touched here, so the caller must see that they match the new size. For
    // width 5 the stride is (15 + 3) / 4 * 4 = 16, and 10 rows give 160 bytes.
    record.infoHeader.biSizeImage =
        static_cast<uint32_t>(static_cast<int64_t>(record.rowStride) * height);
}

// The record takes over the three planes, each of width * height bytes, and later frees them. They
// must not be the record's current planes, which are freed first; a caller reads what it needs
// from those before this call.
void ReplacePlanes(ImageRecord& record, int32_t width, int32_t height, uint8_t* red, uint8_t* green,
                   uint8_t* blue) {
    FreePlanes(record);
    record.red = red;
    record.green = green;
    record.blue = blue;
    SetImageSize(record, width, height);
}
