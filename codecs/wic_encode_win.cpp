// The encoders of the Windows codec side, into a memory stream through
// WIC: EncodePng24 (24-bit BGR rows, top row first, not interlaced) and
// EncodeJpeg (baseline; the quality and the chroma subsampling set through
// the frame's options). WIC writes no EXIF orientation: the rows are
// written upright.
#include <cstring>

#include "codecs/codec.h"
#include "codecs/wic_win.h"
#include "image/memory.h"

namespace {

constexpr UINT kBandRows = 64;

// Sets one encoder option; encoders that do not know it keep their default.
void WriteOption(IPropertyBag2* options, const wchar_t* name, const VARIANT& value) {
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(name);
    VARIANT copy = value;
    options->Write(1, &option, &copy);
}

// Asks the frame not to interlace (the default, which is the same).
void SetPngOptions(IPropertyBag2* options, int) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BOOL;
    value.boolVal = VARIANT_FALSE;
    WriteOption(options, L"InterlaceOption", value);
}

void SetJpegOptions(IPropertyBag2* options, int quality) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = static_cast<float>(quality) / 100.0f;
    WriteOption(options, L"ImageQuality", value);
    VariantInit(&value);
    value.vt = VT_UI1;
    value.bVal = static_cast<BYTE>(quality < kJpegFullColourQuality ? WICJpegYCrCbSubsampling420
                                                                    : WICJpegYCrCbSubsampling444);
    WriteOption(options, L"JpegYCrCbSubsampling", value);
}

bool WriteFrame(IWICBitmapFrameEncode* frame, const ImageRecord& image) {
    const auto w = static_cast<UINT>(image.infoHeader.biWidth);
    const auto h = static_cast<UINT>(image.infoHeader.biHeight);
    if (FAILED(frame->SetSize(w, h))) return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        return false;  // the encoder would convert: not lossless
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    if (stride > UINT32_MAX / kBandRows) return false;
    ScratchBuffer band = AllocateScratch(stride * (h < kBandRows ? h : kBandRows));
    for (UINT top = 0; top < h; top += kBandRows) {
        const UINT rows = h - top < kBandRows ? h - top : kBandRows;
        for (UINT i = 0; i < rows; ++i) {
            // Rows go top to bottom; plane row 0 is the bottom of the picture.
            const std::size_t base = static_cast<std::size_t>(h - 1 - (top + i)) * w;
            uint8_t* out = band.get() + stride * i;
            for (UINT x = 0; x < w; ++x) {
                out[3 * x] = image.blue[base + x];
                out[3 * x + 1] = image.green[base + x];
                out[3 * x + 2] = image.red[base + x];
            }
        }
        if (FAILED(frame->WritePixels(rows, static_cast<UINT>(stride),
                                      static_cast<UINT>(stride * rows), band.get())))
            return false;
    }
    return SUCCEEDED(frame->Commit());
}

bool EncodeWithWic(const ImageRecord& image, const GUID& container,
                   void (*setOptions)(IPropertyBag2*, int), int setting,
                   std::vector<uint8_t>& output) {
    output.clear();
    if (image.infoHeader.biWidth <= 0 || image.infoHeader.biHeight <= 0) return false;
    WicSession wic;
    IWICImagingFactory* factory = wic.factory();
    if (factory == nullptr) return false;
    ComRef<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()))) return false;
    ComRef<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(container, nullptr, encoder.Receive())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)))
        return false;
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    if (FAILED(encoder->CreateNewFrame(frame.Receive(), options.Receive()))) return false;
    if (options) setOptions(options.get(), setting);
    if (FAILED(frame->Initialize(options.get()))) return false;
    if (!WriteFrame(frame.get(), image) || FAILED(encoder->Commit())) return false;

    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return false;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
    if (bytes == nullptr) return false;
    output.assign(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return true;
}

}  // namespace

bool EncodePng24(const ImageRecord& image, std::vector<uint8_t>& output) {
    return EncodeWithWic(image, GUID_ContainerFormatPng, SetPngOptions, 0, output);
}

bool EncodeJpeg(const ImageRecord& image, int quality, std::vector<uint8_t>& output) {
    if (image.infoHeader.biWidth > 65535 || image.infoHeader.biHeight > 65535) {
        output.clear();
        return false;  // JPEG frames hold at most 65535 pixels a side
    }
    quality = quality < kMinJpegQuality ? kMinJpegQuality
                                        : (quality > kMaxJpegQuality ? kMaxJpegQuality : quality);
    return EncodeWithWic(image, GUID_ContainerFormatJpeg, SetJpegOptions, quality, output);
}
