// The EXIF orientation reader on JPEG marker streams built in the test.
#include "codecs/exif_orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/image/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v and drops higher ones through the casts: 0x0112 becomes 01 12 when
// big, 12 01 otherwise.
void Put16(Bytes& out, uint32_t v, bool big) {
    if (big) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    } else {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
}
void Put32(Bytes& out, uint32_t v, bool big) {
    // The order of the halves must follow the byte order too: 8 becomes 00 00 00 08 when big, 08
    // 00 00 00 otherwise.
    Put16(out, big ? v >> 16 : v & 0xFFFF, big);
    Put16(out, big ? v & 0xFFFF : v >> 16, big);
}

// One 12-byte directory entry. The value is written inside the entry whatever the type and count
// say, so no data follows the directory.
struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// A TIFF structure with one directory at offset 8 holding the entries.
Bytes Tiff(bool big, const std::vector<Entry>& entries) {
    // Mark, 42 and offset take 2 + 2 + 4 bytes, which is why the directory starts at 8.
    Bytes out = big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    Put16(out, 42, big);
    Put32(out, 8, big);
    Put16(out, static_cast<uint32_t>(entries.size()), big);
    for (const Entry& e : entries) {
        Put16(out, e.tag, big);
        Put16(out, e.type, big);
        Put32(out, e.count, big);
        // Written as 32 bits in big order, 6 would be 00 00 00 06 and its first two bytes would
        // read as 0.
        if (e.type == 3) {  // a SHORT sits in the first two bytes of the value field
            Put16(out, e.value, big);
            Put16(out, 0, big);
        } else {
            Put32(out, e.value, big);
        }
    }
    Put32(out, 0, big);  // no next directory
    return out;
}

// The length is big-endian and counts its own two bytes but not the marker, so a 14-byte payload
// gives 16. Payloads over 65533 bytes would wrap it.
Bytes Segment(uint8_t marker, const Bytes& payload) {
    Bytes out = {0xFF, marker};
    Put16(out, static_cast<uint32_t>(payload.size() + 2), true);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Offsets inside the TIFF structure count from the byte after this six-byte prefix.
Bytes Exif(const Bytes& tiff) {
    Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return Segment(0xE1, payload);
}

// Wraps the segments between SOI and a minimal scan: an SOS header of length 2, two data bytes and
// EOI.
Bytes Jpeg(const std::vector<Bytes>& segments) {
    Bytes out = {0xFF, 0xD8};
    for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
    const Bytes scan = {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9};
    out.insert(out.end(), scan.begin(), scan.end());
    return out;
}

int Orientation(const Bytes& bytes) {
    const auto copy = test_support::ExactCopy(bytes);
    return JpegExifOrientation(copy.get(), bytes.size());
}

const Bytes kJfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

TEST(ExifOrientation, EveryValueInBothByteOrders) {
    for (const bool big : {false, true}) {
        for (uint32_t v = 1; v <= 8; ++v) {
            // The orientation entry sits between two others, so the reader must step over the
            // first to find it.
            const Bytes tiff = Tiff(big, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, v}, {0x011A, 5, 1, 0}});
            EXPECT_EQ(Orientation(Jpeg({kJfif, Exif(tiff)})), static_cast<int>(v))
                << (big ? "MM " : "II ") << v;
        }
    }
}

TEST(ExifOrientation, IsOneWhenMissingOrMalformed) {
    const Bytes six = Tiff(false, {{0x0112, 3, 1, 6}});
    // Each variant spoils one thing in a 26-byte structure that would otherwise give 6. In little
    // order byte 2 is the low byte of 42, and byte 4 that of the directory offset, which becomes
    // 240.
    Bytes badMark = six;
    badMark[0] = 'X';
    Bytes not42 = six;
    not42[2] = 43;
    Bytes farDirectory = six;
    farDirectory[4] = 0xF0;
    Bytes shortDirectory(six.begin(), six.begin() + 16);  // the entry is cut off
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"no EXIF segment", Jpeg({kJfif})},
        {"no tag 274", Jpeg({Exif(Tiff(false, {{0x010F, 2, 4, 0}}))})},
        {"value 0", Jpeg({Exif(Tiff(false, {{0x0112, 3, 1, 0}}))})},
        {"value 9", Jpeg({Exif(Tiff(true, {{0x0112, 3, 1, 9}}))})},
        {"two values", Jpeg({Exif(Tiff(false, {{0x0112, 3, 2, 6}}))})},
        {"a text type", Jpeg({Exif(Tiff(false, {{0x0112, 2, 1, 6}}))})},
        {"no byte-order mark", Jpeg({Exif(badMark)})},
        {"not 42", Jpeg({Exif(not42)})},
        {"directory past the segment", Jpeg({Exif(farDirectory)})},
        {"directory cut short", Jpeg({Exif(shortDirectory)})},
        {"APP1 that is not Exif", Jpeg({Segment(0xE1, {'h', 't', 't', 'p', 0, 0, 1, 2})})},
        {"not a JPEG", six},
        {"empty", {}},
        {"SOI only", {0xFF, 0xD8}},
    };
    for (const auto& [what, bytes] : cases) EXPECT_EQ(Orientation(bytes), 1) << what;
}

TEST(ExifOrientation, ALongTypeIsReadToo) {
    EXPECT_EQ(Orientation(Jpeg({Exif(Tiff(false, {{0x0112, 4, 1, 8}}))})), 8);
}

TEST(ExifOrientation, OnlyBeforeTheFirstScan) {
    Bytes bytes = Jpeg({kJfif});
    const Bytes exif = Exif(Tiff(false, {{0x0112, 3, 1, 6}}));
    // The last two bytes are EOI, so the segment lands after the scan data; a result of 6 would
    // mean it was read.
    bytes.insert(bytes.end() - 2, exif.begin(), exif.end());  // after SOS, inside the scan
    EXPECT_EQ(Orientation(bytes), 1);
}

TEST(ExifOrientation, SurvivesEverySegmentLengthCutOrBroken) {
    const Bytes whole = Jpeg({kJfif, Exif(Tiff(true, {{0x0112, 3, 1, 3}}))});
    // Without this check, a reader that returned 1 for everything would pass both loops.
    ASSERT_EQ(Orientation(whole), 3);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const int v =
            Orientation(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_TRUE(v == 1 || v == 3) << cut;
    }
    // Starts past SOI. A changed byte may alter the stored value itself, so only the range 1 to 8
    // is required.
    for (std::size_t at = 2; at < whole.size(); ++at) {
        for (const uint8_t value : {uint8_t{0}, uint8_t{0xFF}}) {
            Bytes broken = whole;
            broken[at] = value;
            const int v = Orientation(broken);
            EXPECT_TRUE(v >= 1 && v <= 8) << at;
        }
    }
}

}  // namespace
