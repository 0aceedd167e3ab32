// The one entry for image files of every format: the extension, in any case,
// chooses Lumarin's own BMP reader and writer (.bmp, .dib) or this build's
// codecs (codec.h). Decoding from memory stays in the codecs; this unit only
// adds the file access. Nothing here shows a message: callers decide.
#pragma once

#include <cstdint>
#include <string>

#include "codecs/bmp.h"
#include "codecs/codec_terms.h"
#include "codecs/file_failure.h"
#include "image/image_record.h"

enum class ImageFileKind {
    kBmp,         // .bmp or .dib: LoadBmp and SaveBmp, with all their rules
    kCodec,       // an extension that goes to this build's codecs
    kOtherImage,  // an image format that this build does not read (JPEG XR natively)
    kUnknown,     // any other extension, or none
};

enum class OutputFormat { kBmp, kPng, kJpeg, kNone };

enum class ImageSaveResult {
    kSaved,
    kCannotCreate,  // the file (or its temporary) could not be created or replaced
    kWriteFailed,   // writing or flushing failed; the target is unchanged
};

// Which reader a path goes to, by its last extension, case-insensitive.
ImageFileKind ImageFileKindOfPath(const wchar_t* path);
// True when this build reads the path's format (for listing folders).
bool IsReadableImagePath(const wchar_t* path);

// The BMP reader's result as a result of this entry.
ImageLoadResult ImageResultOfBmp(BmpLoadResult result);

// Copies path into record.path and reads the file with the reader its
// extension chooses. record must own no planes. kOtherImage and kUnknown
// extensions are refused without touching the file. A path too long for record.path gives
// kImageCannotOpen. On a failure, failure (when given) says why.
ImageLoadResult LoadImageFile(ImageRecord& record, const wchar_t* path,
                              FileFailure* failure = nullptr);

// Reads path with the BMP reader whatever its extension (lumarin-batch's
// rule for names of no image format). A refused file that is not a BMP is
// told as a format Lumarin does not read, naming the extension.
ImageLoadResult LoadAsBmpFile(ImageRecord& record, const wchar_t* path, FileFailure* failure);

// The last extension of path's file name, lower case, with its dot; empty
// when there is none.
std::wstring LowerExtension(const wchar_t* path);

// .bmp, .png, .jpg or .jpeg, in any case; anything else is kNone.
OutputFormat OutputFormatFromPath(const wchar_t* path);

// The Save As rule: a name ending in .bmp, .png, .jpg or .jpeg (any case)
// decides the format; any other name gets chosenType and its extension
// (.bmp, .png, .jpg) appended. path is a buffer of kPathCapacity characters;
// false (path unchanged) when the longer name would not fit.
bool ResolveSaveFormat(wchar_t* path, OutputFormat chosenType, OutputFormat& format);

// Writes image as 24-bit BMP (SaveBmp), 24-bit RGB PNG or JPEG of the
// quality given (codec.h's EncodeJpeg) to path through a temporary file that
// replaces the target only when complete. On kSaved the record's headers
// describe the file written (its size and 24 bits per pixel); on failure
// image and any existing file are unchanged, and failure (when given) says why.
ImageSaveResult SaveImageFile(ImageRecord& image, const wchar_t* path, OutputFormat format,
                              int jpegQuality = kDefaultJpegQuality,
                              FileFailure* failure = nullptr);
