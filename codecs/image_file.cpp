// The extension rules, and loading and saving through the reader or codec
// that a path's extension chooses.
#include "codecs/image_file.h"

#include <string>
#include <string_view>
#include <vector>

#include "codecs/bmp.h"
#include "codecs/codec.h"
#include "codecs/format_signature.h"
#include "image/bmp_file.h"

// ASCII letters only are lowered: no extension that matters has others.
std::wstring LowerExtension(const wchar_t* path) {
    const std::wstring_view text(path);
    // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
    // "C:\v1.2\scan" gives an empty result, while "C:\v1.2\Scan.JPG" gives ".jpg".
    const std::size_t nameStart = text.find_last_of(L"\\/:");
    const std::wstring_view name =
        nameStart == std::wstring_view::npos ? text : text.substr(nameStart + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos) return {};
    // The dot stays in the result, so a name that ends in a dot gives "." and not the empty string
    // that a name without a dot gives.
    std::wstring extension(name.substr(dot));
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return extension;
}

namespace {

// Callers may pass null when they want no reason. The reason is an argument, though, so it is
// built before the null test and its cost is paid either way.
void Tell(FileFailure* failure, const FileFailure& why) {
    if (failure != nullptr) *failure = why;
}

FileFailure PathTooLong() {
    FileFailure failure;
    failure.problem = FileProblem::kPathTooLong;
    return failure;
}

// The extension, as the path spells it, of a file whose format Lumarin
// does not read.
FileFailure UnsupportedFormat(const wchar_t* path) {
    FileFailure failure;
    failure.problem = FileProblem::kUnsupportedFormat;
    failure.extension = LowerExtension(path);
    failure.format = FormatOfExtension(failure.extension);
    return failure;
}

// The size of the file at path, 0 when it cannot be opened.
uint64_t FileSizeOf(const wchar_t* path) {
    InputFile file;
    return file.Open(path) == FileReadResult::kRead ? file.Size() : 0;
}

// LoadBmp, and on a failure why.
ImageLoadResult LoadBmpTelling(ImageRecord& record, const wchar_t* path, FileFailure* failure,
                               bool namedBmp) {
    // Measured on the caller's path, so that a failed open can be told as a path that does not
    // fit. A length equal to kPathCapacity is already too long, since the terminating null needs a
    // place.
    const std::size_t length = std::wstring_view(path).size();
    const BmpLoadResult result = LoadBmp(record, path);
    if (result == kBmpCannotOpen)
        Tell(failure, length >= static_cast<std::size_t>(kPathCapacity) ? PathTooLong()
                                                                        : FailureOfReading(path));
    // The explanation works from what LoadBmp left in the record, so it has to come after the
    // load. It opens the file a second time for its size, which is why it is skipped when nobody
    // asks.
    if (result == kBmpRefused && failure != nullptr) {
        *failure = ExplainBmpRefusal(record, FileSizeOf(record.path));
        // A file not named as a BMP was only tried as one: for notes.txt the answer becomes an
        // unsupported format with ".txt". Other problems keep the BMP explanation, because the
        // file was then recognised as a BMP.
        if (!namedBmp && failure->problem == FileProblem::kNotItsFormat)
            *failure = UnsupportedFormat(path);
    }
    return ImageResultOfBmp(result);
}

}  // namespace

ImageFileKind ImageFileKindOfPath(const wchar_t* path) {
    const std::wstring extension = LowerExtension(path);
    if (extension == L".bmp" || extension == L".dib") return ImageFileKind::kBmp;
    if (extension.empty()) return ImageFileKind::kUnknown;
    // The codecs are asked before the list below, so a listed extension such as ".heic" ends as
    // kOtherImage only when this build's codecs do not take it.
    if (CodecReadsExtension(extension)) return ImageFileKind::kCodec;
    for (const wchar_t* image :
         {L".png", L".jpg", L".jpeg", L".jpe", L".jfif", L".gif", L".tif", L".tiff", L".webp",
          L".heic", L".heif", L".hif", L".avif", L".jxl", L".jxr", L".wdp"})
        if (extension == image) return ImageFileKind::kOtherImage;
    return ImageFileKind::kUnknown;
}

bool IsReadableImagePath(const wchar_t* path) {
    const ImageFileKind kind = ImageFileKindOfPath(path);
    return kind == ImageFileKind::kBmp || kind == ImageFileKind::kCodec;
}

ImageLoadResult ImageResultOfBmp(BmpLoadResult result) {
    switch (result) {
        case kBmpDecoded:
            return kImageDecoded;
        case kBmpRefused:
            return kImageRefused;
        case kBmpCannotOpen:
            return kImageCannotOpen;
    }
    // Reached only by a value outside the three cases, which then counts as a refusal.
    return kImageRefused;
}

ImageLoadResult LoadAsBmpFile(ImageRecord& record, const wchar_t* path, FileFailure* failure) {
    // The path's kind does not choose the reader here; it only decides how a refusal is worded.
    return LoadBmpTelling(record, path, failure, ImageFileKindOfPath(path) == ImageFileKind::kBmp);
}

ImageLoadResult LoadImageFile(ImageRecord& record, const wchar_t* path, FileFailure* failure) {
    switch (ImageFileKindOfPath(path)) {
        case ImageFileKind::kBmp:
            return LoadBmpTelling(record, path, failure, true);
        case ImageFileKind::kOtherImage:
        case ImageFileKind::kUnknown:
            Tell(failure, UnsupportedFormat(path));
            CopyPath(record.path, path);
            // The planes are nulled on this early return too, so a caller never finds stale
            // pointers in a refused record.
            record.red = record.green = record.blue = nullptr;
            return kImageRefused;
        case ImageFileKind::kCodec:
            break;
    }
    // A path cut to the buffer could name another file that happens to exist:
    // such a path cannot be opened.
    const bool whole = CopyPath(record.path, path);
    std::vector<uint8_t> bytes;
    // The order matters: when the copy was cut, the test stops at whole and the shortened name is
    // never opened.
    if (!whole || ReadWholeFile(record.path, bytes) != FileReadResult::kRead) {
        Tell(failure, whole ? FailureOfReading(path) : PathTooLong());
        record.red = record.green = record.blue = nullptr;
        return kImageCannotOpen;
    }
    FileFailure why;
    const ImageLoadResult result = DecodeCodecImage(record, bytes.data(), bytes.size(),
                                                    FormatOfExtension(LowerExtension(path)), why);
    // The reason is collected locally and handed over only on failure, so after a successful load
    // the caller's failure is left as it was.
    if (result != kImageDecoded) Tell(failure, why);
    return result;
}

OutputFormat OutputFormatFromPath(const wchar_t* path) {
    // Fewer names than the reader takes: ".dib" loads as a BMP but gives kNone here.
    const std::wstring extension = LowerExtension(path);
    if (extension == L".bmp") return OutputFormat::kBmp;
    if (extension == L".png") return OutputFormat::kPng;
    if (extension == L".jpg" || extension == L".jpeg") return OutputFormat::kJpeg;
    return OutputFormat::kNone;
}

bool ResolveSaveFormat(wchar_t* path, OutputFormat chosenType, OutputFormat& format) {
    // format is written on every path, even when the function returns false. With kNone chosen as
    // well, the fallback is BMP, so "scan.dib" becomes "scan.dib.bmp".
    format = OutputFormatFromPath(path);
    if (format != OutputFormat::kNone) return true;
    format = chosenType == OutputFormat::kNone ? OutputFormat::kBmp : chosenType;
    const wchar_t* extension = format == OutputFormat::kPng    ? L".png"
                               : format == OutputFormat::kJpeg ? L".jpg"
                                                               : L".bmp";
    // Built in a string of its own, so path stays untouched until the length is known to fit. The
    // longest name accepted has kPathCapacity - 1 characters, which leaves room for the
    // terminating null.
    const std::wstring longer = std::wstring(path) + extension;
    if (longer.size() >= static_cast<std::size_t>(kPathCapacity)) return false;
    return CopyPath(path, longer.c_str());
}

namespace {

// Passes the result through unchanged, so that each exit of SaveImageFile can fill in the reason
// and return in one statement.
ImageSaveResult Saved(ImageSaveResult result, const wchar_t* path, FileFailure* failure) {
    if (result == ImageSaveResult::kCannotCreate) Tell(failure, FailureOfCreating(path));
    if (result == ImageSaveResult::kWriteFailed) Tell(failure, FailureOfWriting());
    return result;
}

}  // namespace

ImageSaveResult SaveImageFile(ImageRecord& image, const wchar_t* path, OutputFormat format,
                              int jpegQuality, FileFailure* failure) {
    if (format == OutputFormat::kBmp) {
        // Cleared before the write starts: FailureOfWriting takes no argument, so it must rely on
        // state kept elsewhere, and this save should not inherit an earlier one's.
        NoteWriteFailure(false);
        switch (SaveBmp(image, path)) {
            case BmpSaveResult::kSaved:
                return ImageSaveResult::kSaved;
            case BmpSaveResult::kCannotCreate:
                return Saved(ImageSaveResult::kCannotCreate, path, failure);
            case BmpSaveResult::kWriteFailed:
                return Saved(ImageSaveResult::kWriteFailed, path, failure);
        }
        return Saved(ImageSaveResult::kWriteFailed, path, failure);
    }
    // kNone stops here, before anything is encoded or the target is touched.
    if (format != OutputFormat::kPng && format != OutputFormat::kJpeg)
        return Saved(ImageSaveResult::kCannotCreate, path, failure);

    std::vector<uint8_t> bytes;
    // The whole file is encoded in memory first, so a failed encoding leaves an existing target as
    // it was. It is reported as kWriteFailed, although nothing was written.
    const bool encoded = format == OutputFormat::kPng ? EncodePng24(image, bytes)
                                                      : EncodeJpeg(image, jpegQuality, bytes);
    NoteWriteFailure(false);
    if (!encoded) return Saved(ImageSaveResult::kWriteFailed, path, failure);
    switch (ReplaceFileContents(path, bytes.data(), bytes.size())) {
        case FileWriteResult::kCannotCreate:
            return Saved(ImageSaveResult::kCannotCreate, path, failure);
        case FileWriteResult::kWriteFailed:
            return Saved(ImageSaveResult::kWriteFailed, path, failure);
        case FileWriteResult::kWritten:
            break;
    }
    // Only a save that reached the disk changes the record: the panel then
    // shows the new file's size and its 24 bits per pixel.
    image.fileHeader.bfSize = static_cast<uint32_t>(bytes.size());
    // Only PNG and JPEG saves get this far; the BMP branch returned above, leaving the headers to
    // SaveBmp.
    image.infoHeader.biBitCount = 24;
    return ImageSaveResult::kSaved;
}
