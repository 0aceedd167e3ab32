// libFuzzer target for clipboard bitmaps: any bytes another program puts on
// the clipboard must be decoded or refused without reading outside them (the
// sanitizers watch), and whatever decodes must come back unchanged from the
// 24-bit bitmap that Copy puts there.
//
// The seeds are BMP files: an input that starts with "BM" is taken from
// after its 14-byte file header, so that the seeds are clipboard bitmaps of
// every kind the suite holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clipboard/dib_bytes.h"
#include "image/image_record.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameBytes(const uint8_t* a, const uint8_t* b, std::size_t n) {
    return n == 0 || std::memcmp(a, b, n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size >= kBmpFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
        data += kBmpFileHeaderSize;
        size -= kBmpFileHeaderSize;
    }
    ImageRecord image;
    ResetImage(image);
    const BmpLoadResult result = DecodeDib(image, data, size);
    if (result != kBmpDecoded) {
        Check(result == kBmpRefused);
        Check(image.red == nullptr && image.green == nullptr && image.blue == nullptr);
        return 0;
    }
    Check(image.fileHeader.bfSize == image.infoHeader.biSizeImage + kBmpHeadersSize);

    const std::vector<uint8_t> dib = DibFromImage(image);
    Check(dib.size() == kBmpInfoHeaderSize + image.infoHeader.biSizeImage);
    ImageRecord again;
    ResetImage(again);
    Check(DecodeDib(again, dib.data(), dib.size()) == kBmpDecoded);
    const std::size_t n = PixelCount(image);
    Check(PixelCount(again) == n);
    Check(SameBytes(image.red, again.red, n));
    Check(SameBytes(image.green, again.green, n));
    Check(SameBytes(image.blue, again.blue, n));

    ClearImage(image);
    ClearImage(again);
    return 0;
}
