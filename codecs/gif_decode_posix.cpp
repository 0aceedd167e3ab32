// DecodeGif: the first frame of a GIF held in memory, through giflib, into
// three 8-bit planes: the frame's own size (not the logical screen's, as
// WIC gives it), its local colour table or else the global one, interlaced
// rows put in place. A transparent index shows the colour its table entry
// holds: alpha is skipped, as for every format. The frames after the first
// are walked to the trailer without being decoded, so that a file cut short
// anywhere is refused, as WIC refuses it.
#include <gif_lib.h>

#include <cstring>
#include <memory>

#include "codecs/codec_posix.h"
#include "codecs/decoded_image.h"
#include "image/memory.h"

namespace {

struct MemoryInput {
    const uint8_t* data;
    std::size_t size;
    std::size_t at;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    if (length < 0 || static_cast<std::size_t>(length) > input->size - input->at) return 0;
    std::memcpy(out, input->data + input->at, static_cast<std::size_t>(length));
    input->at += static_cast<std::size_t>(length);
    return length;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

bool SkipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

// Until the first image descriptor, read; false on anything else.
bool ReachFirstImage(GifFileType* gif) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type != EXTENSION_RECORD_TYPE || !SkipExtension(gif)) return false;  // no image
    }
}

// The records after the first frame, their image data skipped undecoded.
bool ReachTrailer(GifFileType* gif) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        switch (type) {
            case TERMINATE_RECORD_TYPE:
                return true;
            case EXTENSION_RECORD_TYPE:
                if (!SkipExtension(gif)) return false;
                break;
            case IMAGE_DESC_RECORD_TYPE: {
                int codeSize = 0;
                GifByteType* block = nullptr;
                if (DGifGetImageDesc(gif) == GIF_ERROR ||
                    DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
                    return false;
                while (block != nullptr)
                    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
                break;
            }
            default:
                return false;
        }
    }
}

bool ReadFirstFrame(GifFileType* gif, ImageRecord& record, std::size_t fileSize) {
    if (!ReachFirstImage(gif)) return false;
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr || frame.Width <= 0 || frame.Height <= 0) return false;
    const auto width = static_cast<uint32_t>(frame.Width);
    const auto height = static_cast<uint32_t>(frame.Height);
    if (!FitsPixelLimit(width, height)) return false;
    // Indices past the table's end show black.
    uint8_t palette[256][3] = {};
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        palette[i][0] = map->Colors[i].Red;
        palette[i][1] = map->Colors[i].Green;
        palette[i][2] = map->Colors[i].Blue;
    }

    RowSink sink;
    // WIC gives every GIF as 8-bit indices; the panel shows the same depth.
    if (!StartDecodedImage(record, width, height, 1, 8, fileSize, sink)) return false;
    const ScratchBuffer indices = AllocateScratch(width);
    const ScratchBuffer rgb = AllocateScratch(std::size_t{width} * 3);
    static constexpr uint32_t kFirstRow[4] = {0, 4, 2, 1};
    static constexpr uint32_t kRowStep[4] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const uint32_t first = frame.Interlace ? kFirstRow[pass] : 0;
        const uint32_t step = frame.Interlace ? kRowStep[pass] : 1;
        for (uint32_t y = first; y < height; y += step) {
            if (DGifGetLine(gif, indices.get(), frame.Width) == GIF_ERROR) return false;
            for (uint32_t x = 0; x < width; ++x)
                std::memcpy(rgb.get() + 3 * std::size_t{x}, palette[indices[x]], 3);
            StoreRow(sink, static_cast<int32_t>(y), rgb.get(), static_cast<int32_t>(width), 3,
                     RowLayout::kRgb);
        }
    }
    return ReachTrailer(gif);
}

}  // namespace

ImageLoadResult DecodeGif(ImageRecord& record, const uint8_t* data, std::size_t size) {
    record.red = record.green = record.blue = nullptr;
    MemoryInput input{data, size, 0};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadMemory, &error));
    if (gif == nullptr) {
        if (error == D_GIF_ERR_NOT_ENOUGH_MEM) ExitOutOfMemory();
        return kImageRefused;
    }
    if (!ReadFirstFrame(gif.get(), record, size)) {
        FreePlanes(record);
        return kImageRefused;
    }
    return kImageDecoded;
}
