// Signatures and extensions of the image formats that Lumarin knows of.
#include "codecs/format_signature.h"

#include <cstring>

namespace {

// Most significant byte first: 00 00 00 1C gives 28. Each byte is widened before its shift, as a
// byte of 0x80 or more shifted by 24 would not fit a signed int. The caller makes sure that four
// bytes are there.
uint32_t Big32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// names must end with nullptr, which stops the loop. A brand in the file is four bytes with no
// terminator, hence memcmp with a fixed length.
bool IsBrand(const uint8_t* brand, const char* const* names) {
    for (; *names != nullptr; ++names)
        if (std::memcmp(brand, *names, 4) == 0) return true;
    return false;
}

}  // namespace

// An AVIF brand anywhere in the list wins over HEIF brands, since AVIF files may also carry the
// general mif1. A major brand mif1 with a compatible avif therefore gives kAvif.
ImageFormat HeifKindOfBrands(const uint8_t* data, std::size_t size) {
    if (size < 16 || std::memcmp(data + 4, "ftyp", 4) != 0) return ImageFormat::kNone;
    std::size_t end = Big32(data);
    // The box length may be 0 (up to the end of the file), 1 (a 64-bit length follows) or more
    // than the bytes at hand. In those cases the scan runs over all the bytes given.
    if (end < 16 || end > size) end = size;
    // The major brand at 8, the minor version at 12, compatible brands from 16.
    static const char* const kAvifBrands[] = {"avif", "avis", nullptr};
    static const char* const kHeifBrands[] = {"heic", "heix", "hevc", "hevx", "heim",
                                              "heis", "mif1", "msf1", nullptr};
    bool heif = IsBrand(data + 8, kHeifBrands);
    if (IsBrand(data + 8, kAvifBrands)) return ImageFormat::kAvif;
    // A box of 28 bytes has compatible brands at 16, 20 and 24. The test on at + 4 leaves out a
    // last brand that is not whole.
    for (std::size_t at = 16; at + 4 <= end; at += 4) {
        if (IsBrand(data + at, kAvifBrands)) return ImageFormat::kAvif;
        heif = heif || IsBrand(data + at, kHeifBrands);
    }
    return heif ? ImageFormat::kHeif : ImageFormat::kNone;
}

// Each test checks the size before it looks at the bytes, so data of any length may be passed, and
// data too short for every signature gives kNone.
ImageFormat FormatOfBytes(const uint8_t* data, std::size_t size) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t kJxlBox[12] = {0,   0,   0,    12,   'J',  'X',
                                            'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFormat::kPng;
    // The third byte is the FF that opens the marker after the start of image.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::kJpeg;
    // The number 42 in either byte order. The zero is part of the signature, so the comparison
    // goes by length, not as a string.
    if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0))
        return ImageFormat::kTiff;
    // JPEG XR begins with II as little-endian TIFF does, but has BC where TIFF has 42.
    if (size >= 4 && data[0] == 'I' && data[1] == 'I' && data[2] == 0xBC && data[3] <= 1)
        return ImageFormat::kJpegXr;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return ImageFormat::kGif;
    // Bytes 4 to 7 hold the RIFF length and are not compared. RIFF alone is not enough, as WAV and
    // AVI files begin with it too.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return ImageFormat::kWebp;
    // A bare JPEG XL codestream; the next test takes the container, whose first box is always
    // these 12 bytes.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0x0A) return ImageFormat::kJpegXl;
    if (size >= 12 && std::memcmp(data, kJxlBox, 12) == 0) return ImageFormat::kJpegXl;
    if (const ImageFormat heif = HeifKindOfBrands(data, size); heif != ImageFormat::kNone)
        return heif;
    // Two letters that plain text can also begin with, so this comes after all the longer
    // signatures.
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFormat::kBmp;
    return ImageFormat::kNone;
}

// The comparison is exact: the extension needs its dot and lower case. Both .JPG and jpg give
// kNone.
ImageFormat FormatOfExtension(std::wstring_view extension) {
    struct Name {
        const wchar_t* extension;
        ImageFormat format;
    };
    static constexpr Name kNames[] = {
        {L".bmp", ImageFormat::kBmp},    {L".dib", ImageFormat::kBmp},
        {L".png", ImageFormat::kPng},    {L".jpg", ImageFormat::kJpeg},
        {L".jpeg", ImageFormat::kJpeg},  {L".jpe", ImageFormat::kJpeg},
        {L".jfif", ImageFormat::kJpeg},  {L".gif", ImageFormat::kGif},
        {L".tif", ImageFormat::kTiff},   {L".tiff", ImageFormat::kTiff},
        {L".webp", ImageFormat::kWebp},  {L".heic", ImageFormat::kHeif},
        {L".heif", ImageFormat::kHeif},  {L".hif", ImageFormat::kHeif},
        {L".avif", ImageFormat::kAvif},  {L".jxl", ImageFormat::kJpegXl},
        {L".jxr", ImageFormat::kJpegXr}, {L".wdp", ImageFormat::kJpegXr},
    };
    for (const Name& name : kNames)
        if (extension == name.extension) return name.format;
    return ImageFormat::kNone;
}

// The result is a literal, so it is never null and need not be freed. kNone gives an empty string,
// which FailureReason can pass on as it is.
const wchar_t* FormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::kBmp:
            return L"BMP";
        case ImageFormat::kPng:
            return L"PNG";
        case ImageFormat::kJpeg:
            return L"JPEG";
        case ImageFormat::kGif:
            return L"GIF";
        case ImageFormat::kTiff:
            return L"TIFF";
        case ImageFormat::kWebp:
            return L"WebP";
        case ImageFormat::kHeif:
            return L"HEIF";
        case ImageFormat::kAvif:
            return L"AVIF";
        case ImageFormat::kJpegXl:
            return L"JPEG XL";
        case ImageFormat::kJpegXr:
            return L"JPEG XR";
        case ImageFormat::kNone:
            break;
    }
    return L"";
}
