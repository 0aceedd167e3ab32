// LoadBmp: the file's bytes through the decoder.
#include <vector>

#include "image/bmp.h"
#include "image/bmp_file.h"

BmpLoadResult LoadBmp(ImageRecord& record, const wchar_t* filePath) {
    // A path cut to the buffer could name another file that happens to exist:
    // such a path cannot be opened.
    const bool whole = CopyPath(record.path, filePath);
    std::vector<uint8_t> bytes;
    if (!whole || ReadWholeFile(record.path, bytes) != FileReadResult::kRead) {
        record.red = record.green = record.blue = nullptr;
        return kBmpCannotOpen;
    }
    return DecodeBmp(record, bytes.data(), bytes.size());
}
