// LoadBmp: the file, read a block at a time, through the decoder. Only one
// block of the file is ever in memory beside the planes.
#include "codecs/bmp.h"
#include "codecs/bmp_source.h"
#include "image/bmp_file.h"
#include "image/memory.h"

namespace {

// An open file as a BmpSource: each Read fills the one block buffer.
class FileBmpSource : public BmpSource {
  public:
    FileBmpSource(InputFile& file, std::size_t blockBytes)
        : file_(file),
          blockBytes_(blockBytes < kBmpMinBlockBytes ? kBmpMinBlockBytes : blockBytes),
          buffer_(AllocateScratch(blockBytes_)) {}
    uint64_t Size() const override { return file_.Size(); }
    std::size_t BlockSize() const override { return blockBytes_; }
    const uint8_t* Read(uint64_t offset, std::size_t size) override {
        // A file that shrank since it was opened reads short: it cannot be read.
        const int64_t read = file_.ReadAt(offset, buffer_.get(), size);
        return read == static_cast<int64_t>(size) ? buffer_.get() : nullptr;
    }

  private:
    InputFile& file_;
    std::size_t blockBytes_;
    ScratchBuffer buffer_;
};

}  // namespace

BmpLoadResult LoadBmp(ImageRecord& record, const wchar_t* filePath, std::size_t blockBytes) {
    // A path cut to the buffer could name another file that happens to exist:
    // such a path cannot be opened.
    const bool whole = CopyPath(record.path, filePath);
    InputFile file;
    if (!whole || file.Open(record.path) != FileReadResult::kRead) {
        record.red = record.green = record.blue = nullptr;
        return kBmpCannotOpen;
    }
    // A block never larger than the file: small files take small buffers.
    const uint64_t size = file.Size();
    FileBmpSource source(file, size < blockBytes ? static_cast<std::size_t>(size) : blockBytes);
    return DecodeBmp(record, source);
}
