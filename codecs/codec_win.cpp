// The Windows codec side: every format that the Windows Imaging Component
// has a decoder for (PNG, JPEG, GIF, TIFF and JPEG XR always; WebP, HEIF,
// AVIF and JPEG XL where the installation has their codecs, which come from
// the Microsoft Store; without them the refusal says which to install), read from memory, first
// frame or page only. 16-bit samples are cut to their high byte here, so that both builds agree;
// every other format goes through WIC's converter to 32-bit BGRA, which expands palettes and gray
// and turns CMYK into RGB; alpha is skipped, never blended. A JPEG's EXIF orientation is applied as
// the portable side does (exif_orientation.h).
#include <cstring>

#include "codecs/codec.h"
#include "codecs/declared_size.h"
#include "codecs/decoded_image.h"
#include "codecs/exif_orientation.h"
#include "codecs/wic_win.h"
#include "image/memory.h"

namespace {

constexpr UINT kBandRows = 64;  // rows per CopyPixels call

// The 16-bit formats WIC decoders give, with their samples per pixel and the
// order of the colour ones.
struct WideFormat {
    const GUID* format;
    int channels;
    RowLayout layout;
};
const WideFormat kWideFormats[] = {
    {&GUID_WICPixelFormat48bppRGB, 3, RowLayout::kRgb},
    {&GUID_WICPixelFormat48bppBGR, 3, RowLayout::kBgr},
    {&GUID_WICPixelFormat64bppRGBA, 4, RowLayout::kRgb},
    {&GUID_WICPixelFormat64bppBGRA, 4, RowLayout::kBgr},
    {&GUID_WICPixelFormat16bppGray, 1, RowLayout::kGray},
};

const WideFormat* FindWideFormat(const WICPixelFormatGUID& format) {
    for (const WideFormat& wide : kWideFormats)
        if (IsEqualGUID(*wide.format, format)) return &wide;
    return nullptr;
}

// The depth of a pixel format; 0 for one that WIC cannot describe and for
// the sample formats Lumarin does not read, as the portable side refuses
// them: floating or fixed point, signed, or more than 16 bits a channel.
uint16_t BitsPerPixelOf(IWICImagingFactory* factory, const WICPixelFormatGUID& format) {
    ComRef<IWICComponentInfo> info;
    if (FAILED(factory->CreateComponentInfo(format, info.Receive()))) return 0;
    ComRef<IWICPixelFormatInfo> pixelInfo;
    if (FAILED(info->QueryInterface(IID_PPV_ARGS(pixelInfo.Receive())))) return 0;
    UINT bits = 0;
    UINT channels = 0;
    if (FAILED(pixelInfo->GetBitsPerPixel(&bits)) ||
        FAILED(pixelInfo->GetChannelCount(&channels)) || channels == 0)
        return 0;
    if (bits / channels > 16) return 0;
    ComRef<IWICPixelFormatInfo2> numbers;
    WICPixelFormatNumericRepresentation kind = WICPixelFormatNumericRepresentationUnspecified;
    if (SUCCEEDED(info->QueryInterface(IID_PPV_ARGS(numbers.Receive()))) &&
        SUCCEEDED(numbers->GetNumericRepresentation(&kind)) &&
        kind != WICPixelFormatNumericRepresentationUnspecified &&
        kind != WICPixelFormatNumericRepresentationIndexed &&
        kind != WICPixelFormatNumericRepresentationUnsignedInteger)
        return 0;
    return static_cast<uint16_t>(bits);
}

// Copies the whole source into the planes, band by band.
bool CopyRows(IWICBitmapSource* source, const RowSink& sink, UINT width, UINT height,
              int bytesPerSample, int channels, RowLayout layout) {
    const std::size_t stride = static_cast<std::size_t>(width) * channels * bytesPerSample;
    if (stride > UINT32_MAX / kBandRows) return false;              // CopyPixels takes 32-bit sizes
    const UINT bandRows = height < kBandRows ? height : kBandRows;  // rows in the picture
    const ScratchBuffer band = AllocateScratch(stride * bandRows);
    // One row of 8-bit samples cut from 16-bit ones.
    const ScratchBuffer narrow =
        AllocateScratch(bytesPerSample == 2 ? static_cast<std::size_t>(width) * channels : 0);
    for (UINT top = 0; top < height; top += kBandRows) {
        const UINT rows = height - top < kBandRows ? height - top : kBandRows;
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width),
                           static_cast<INT>(rows)};
        if (FAILED(source->CopyPixels(&rect, static_cast<UINT>(stride),
                                      static_cast<UINT>(stride * rows), band.get())))
            return false;
        for (UINT i = 0; i < rows; ++i) {
            const uint8_t* row = band.get() + stride * i;
            if (bytesPerSample == 2) {
                // Little-endian 16-bit samples: the high byte is the second.
                const std::size_t samples = static_cast<std::size_t>(width) * channels;
                for (std::size_t s = 0; s < samples; ++s) narrow[s] = row[2 * s + 1];
                row = narrow.get();
            }
            StoreRow(sink, static_cast<int32_t>(top + i), row, static_cast<int32_t>(width),
                     channels, layout);
        }
    }
    return true;
}

}  // namespace

bool CodecReadsExtension(std::wstring_view extension) {
    for (const wchar_t* known :
         {L".png", L".jpg", L".jpeg", L".jpe", L".jfif", L".gif", L".tif", L".tiff", L".webp",
          L".heic", L".heif", L".hif", L".avif", L".jxl", L".jxr", L".wdp"})
        if (extension == known) return true;
    return false;
}

namespace {

// noCodec rises when no WIC decoder takes the bytes.
ImageLoadResult Decode(ImageRecord& record, const uint8_t* data, std::size_t size, bool& noCodec) {
    record.red = record.green = record.blue = nullptr;
    if (size == 0 || size > UINT32_MAX) return kImageRefused;  // a WIC stream takes 32-bit sizes
    const bool jpeg = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    if (jpeg && !JpegReachesItsEnd(data, size)) return kImageRefused;  // cut short
    if (!DeclaredSizeFitsLimit(data, size)) return kImageRefused;      // too many pixels
    if (!PartsFitFile(data, size)) return kImageRefused;  // a part claims bytes the file lacks

    WicSession wic;
    IWICImagingFactory* factory = wic.factory();
    if (factory == nullptr) return kImageRefused;
    ComRef<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Receive()))) return kImageRefused;
    // WIC only reads the memory; the parameter is not const in its signature.
    if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))))
        return kImageRefused;
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(
            stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Receive()))) {
        noCodec = true;
        return kImageRefused;  // no codec takes these bytes
    }
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Receive()))) return kImageRefused;
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format;
    if (FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&format)))
        return kImageRefused;
    if (!FitsPixelLimit(width, height)) return kImageRefused;  // before any pixel memory
    const uint16_t bitsPerPixel = BitsPerPixelOf(factory, format);
    if (bitsPerPixel == 0) return kImageRefused;  // a format WIC cannot describe

    ComRef<IWICBitmapSource> converted;
    IWICBitmapSource* source = frame.get();
    const WideFormat* wide = FindWideFormat(format);
    // 32-bit BGRA is the one target that every WIC converter, Wine's too,
    // makes from every format (Wine's 24-bit BGR converter refuses gray and
    // palettes); its alpha is skipped.
    if (wide == nullptr) {
        if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(),
                                          converted.Receive())))
            return kImageRefused;  // no conversion to RGB
        source = converted.get();
    }

    const int orientation = jpeg ? JpegExifOrientation(data, size) : 1;
    RowSink sink;
    if (!StartDecodedImage(record, width, height, orientation, bitsPerPixel, size, sink))
        return kImageRefused;
    const bool copied = wide != nullptr
                            ? CopyRows(source, sink, width, height, 2, wide->channels, wide->layout)
                            : CopyRows(source, sink, width, height, 1, 4, RowLayout::kBgr);
    if (!copied) {
        FreePlanes(record);  // corrupt or cut short
        return kImageRefused;
    }
    return kImageDecoded;
}

// The formats whose WIC codecs come with extensions from the Microsoft Store
// (or with recent Windows only), so that their absence is worth saying.
bool IsStoreCodecFormat(ImageFormat format) {
    return format == ImageFormat::kHeif || format == ImageFormat::kAvif ||
           format == ImageFormat::kJpegXl || format == ImageFormat::kWebp;
}

}  // namespace

ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size) {
    bool noCodec = false;
    return Decode(record, data, size, noCodec);
}

ImageLoadResult DecodeCodecImage(ImageRecord& record, const uint8_t* data, std::size_t size,
                                 ImageFormat named, FileFailure& failure) {
    bool noCodec = false;
    const ImageLoadResult result = Decode(record, data, size, noCodec);
    if (result != kImageRefused) return result;
    const ImageFormat format = FormatOfBytes(data, size);
    if (noCodec && IsStoreCodecFormat(format)) {
        failure = FileFailure{};
        failure.problem = FileProblem::kCodecMissing;
        failure.format = format;
        return result;
    }
    failure = ExplainCodecRefusal(data, size, named);
    return result;
}
