// Rows of the command table for the geometry commands, in the order of the
// "変形(&T)" menu after its separator: the three turns, the rotation by an
// angle and the resize. Each one works on the whole image and may change its
// size. The rotation and the resize have words of their own:
//
//   rotate=DEG[,nearest|bilinear|bicubic][,keep][,RRGGBB]
//   resize=W,H[,FILTER]  resize=W,auto[,FILTER]  resize=auto,H[,FILTER]  resize=P%[,FILTER]
//
// and the window asks for their values through dialogs of their own.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "codecs/decoded_image.h"
#include "commands/command_table.h"
#include "commands/geometry_args.h"
#include "commands/param_text.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"

namespace {

using RunFunction = void (*)(ImageRecord& image, const CommandArgs& args, const WorkContext& work);

constexpr ParamSlotSpec kUnused = {false, TextId::kSlotUnused, 0, 0};

// Every filter a resize word may name; ParseFilter searches this list, so a filter missing here
// cannot be chosen by name.
constexpr ResizeFilter kFilters[] = {ResizeFilter::kNearest, ResizeFilter::kBox,
                                     ResizeFilter::kBilinear, ResizeFilter::kBicubic,
                                     ResizeFilter::kLanczos};
constexpr Interpolation kInterpolations[] = {Interpolation::kNearest, Interpolation::kBilinear,
                                             Interpolation::kBicubic};

// Accepts ASCII digits only, whatever the locale, so full-width digits are refused.
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

}  // namespace

// Checks the form by hand before converting, so that blanks, trailing characters and words such as
// inf or nan are refused. A leading plus sign is accepted as well as a minus.
bool ParseDecimalText(std::wstring_view text, double& value) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
    // Counts digits on both sides of the point together: 5. and .5 both pass, while a lone point
    // or sign has none and fails.
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == L'.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        ++i;
        if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponent;
        // An e must be followed by at least one digit, so 1e and 1e+ are refused.
        if (exponent == 0) return false;
    }
    // Anything left over, such as a unit or a second point, makes the whole text invalid.
    if (i != text.size()) return false;
    // The value is stored before the finite test, so a caller must not rely on it being unchanged
    // when this returns false.
    value = ParseParamText(text);
    return std::isfinite(value);
}

// Takes no sign, and leaves value alone on failure.
bool ParseWholeNumberText(std::wstring_view text, int64_t& value) {
    // Nine digits give at most 999999999, so the sum below cannot overflow, and the result would
    // fit an int32_t too.
    if (text.empty() || text.size() > 9) return false;
    int64_t v = 0;
    for (wchar_t c : text) {
        if (!IsDigit(c)) return false;
        v = v * 10 + (c - L'0');
    }
    value = v;
    return true;
}

namespace {

// A whole number of 1 to 65535.
bool ParseSide(std::wstring_view text, double& side) {
    // The side is written only on success; ParseResize relies on a side it does not parse keeping
    // its 0.
    int64_t value = 0;
    if (!ParseWholeNumberText(text, value) || value < 1 || value > kMaxResizeSide) return false;
    side = static_cast<double>(value);
    return true;
}

// Returns -1 for anything that is not a hexadecimal digit; both letter cases are accepted.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool ParseColour(std::wstring_view text, uint8_t colour[3]) {
    if (text.size() != 6) return false;
    // All six characters are checked before the first byte is written, so a text that is no colour
    // leaves the background as it was. ParseRotate needs this, because it tries unknown options
    // here with the live background.
    for (int i = 0; i < 6; ++i)
        if (HexDigit(text[i]) < 0) return false;
    // Each pair of digits makes one byte: ff8000 gives 255, 8 * 16 + 0 = 128 and 0.
    for (int i = 0; i < 3; ++i)
        colour[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
    return true;
}

// The match is exact, including case, and filter is set only when a name is found.
bool ParseFilter(std::wstring_view text, ResizeFilter& filter) {
    for (ResizeFilter f : kFilters)
        if (ToUtf8(text) == ResizeFilterName(f)) return filter = f, true;
    return false;
}

std::wstring Widen(const char* text) {
    return FromUtf8(text);
}

// rotate=DEG[,nearest|bilinear|bicubic][,keep][,RRGGBB]; the options in any order, each once.
std::string ParseRotate(std::wstring_view text, bool hasValues, CommandArgs& args) {
    const std::string_view usage = TextUtf8(TextId::kStepRotateUsage);
    if (!hasValues) return FormatTextUtf8(TextId::kStepNeedsAngle, {usage});
    const std::vector<std::wstring_view> values = SplitStepValues(text);
    // These defaults must stay equal to those FormatRotate leaves out, or a formatted step would
    // read back as a different rotation.
    RotationSpec rotation = {0.0, Interpolation::kBilinear, false, {255, 255, 255}};
    if (!ParseDecimalText(values[0], rotation.degrees))
        return FormatTextUtf8(TextId::kStepAngleNotNumber, {ToUtf8(values[0]), usage});
    // Both ends are allowed. ParseDecimalText has already refused infinity and NaN, so two plain
    // comparisons are enough.
    if (rotation.degrees < -360.0 || rotation.degrees > 360.0)
        return FormatTextUtf8(TextId::kStepAngleRange, {ToUtf8(values[0])});
    // One flag for each kind of option, so that a repeat is an error even if it gives the same
    // value again.
    bool interpolationGiven = false, keepGiven = false, colourGiven = false;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const std::wstring_view option = values[i];
        // Each option is tried as an interpolation, then as keep, then as a colour. The order
        // cannot change the outcome: a colour has exactly six characters, and none of the words
        // has that length.
        bool known = false;
        for (Interpolation interpolation : kInterpolations) {
            if (ToUtf8(option) != InterpolationName(interpolation)) continue;
            if (interpolationGiven) return FormatTextUtf8(TextId::kStepInterpolationTwice, {usage});
            rotation.interpolation = interpolation;
            interpolationGiven = known = true;
        }
        if (option == L"keep") {
            if (keepGiven) return FormatTextUtf8(TextId::kStepKeepTwice, {usage});
            rotation.keepCanvas = keepGiven = known = true;
        } else if (!known && ParseColour(option, rotation.background)) {
            if (colourGiven) return FormatTextUtf8(TextId::kStepColourTwice, {usage});
            colourGiven = known = true;
        }
        if (!known) return FormatTextUtf8(TextId::kStepUnknownRotateOption, {ToUtf8(option)});
    }
    // Reached only when every option was understood; each earlier return leaves args untouched.
    // For 12.5,keep,ff8000 the stored values are 12.5, the number of bilinear, 1, 255, 128 and 0.
    args = RotateCommandArgs(rotation);
    return {};
}

// Writes the angle, then only what differs from the defaults, in a fixed order whatever order was
// typed: keep,bicubic comes back as bicubic,keep.
std::wstring FormatRotate(const CommandArgs& args) {
    const RotationSpec rotation = RotationOfArgs(args);
    std::wstring text = FormatStepValue(rotation.degrees);
    if (rotation.interpolation != Interpolation::kBilinear)
        text += L"," + Widen(InterpolationName(rotation.interpolation));
    if (rotation.keepCanvas) text += L",keep";
    const uint8_t* b = rotation.background;
    if (b[0] != 255 || b[1] != 255 || b[2] != 255) {
        // Room for six digits and the terminator. The 02 in the format keeps leading zeros,
        // without which ParseColour would not find its six characters.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", b[0], b[1], b[2]);
        text += L"," + Widen(hex);
    }
    return text;
}

// A percent sign at the end of the first value decides between the two forms. next then counts the
// values used up, one for a percentage and two for a pair of sides, so the filter is read by the
// same code for both.
std::string ParseResize(std::wstring_view text, bool hasValues, CommandArgs& args) {
    const std::string_view usage = TextUtf8(TextId::kStepResizeUsage);
    if (!hasValues) return FormatTextUtf8(TextId::kStepNeedsSize, {usage});
    const std::vector<std::wstring_view> values = SplitStepValues(text);
    // Lanczos is only a filler while filterGiven is false; RunResize then picks the filter from
    // the sizes.
    ResizeRequest request = {ResizeMode::kPixels, 0, 0, false, ResizeFilter::kLanczos};
    std::size_t next = 0;
    if (!values[0].empty() && values[0].back() == L'%') {
        // The sign is cut off before parsing. A lone % leaves an empty text, which has no digits
        // and is refused.
        const std::wstring_view number = values[0].substr(0, values[0].size() - 1);
        // A percentage has no upper bound here, since the resulting size depends on the image;
        // ResizedSizeAfter and RunResize check it.
        if (!ParseDecimalText(number, request.width) || !(request.width > 0.0))
            return FormatTextUtf8(TextId::kStepPercentRange, {ToUtf8(values[0])});
        request.mode = ResizeMode::kPercent;
        next = 1;
    } else {
        if (values.size() < 2) return FormatTextUtf8(TextId::kStepNeedsWidthAndHeight, {usage});
        const bool autoWidth = values[0] == L"auto";
        const bool autoHeight = values[1] == L"auto";
        if (autoWidth && autoHeight) return TextUtf8(TextId::kStepOneSideAuto);
        for (int side = 0; side < 2; ++side) {
            const bool isAuto = side == 0 ? autoWidth : autoHeight;
            double& value = side == 0 ? request.width : request.height;
            // A side given as auto is not parsed and stays 0: auto,600 leaves width 0 and height
            // 600, and the mode tells which of the two counts.
            if (!isAuto && !ParseSide(values[side], value))
                return FormatTextUtf8(TextId::kStepSideRange, {ToUtf8(values[side])});
        }
        request.mode = autoWidth    ? ResizeMode::kAutoWidth
                       : autoHeight ? ResizeMode::kAutoHeight
                                    : ResizeMode::kPixels;
        // Only with both sides given is the result known without an image, so only then can the
        // size be checked this early. The auto forms wait until there is an image to measure.
        if (request.mode == ResizeMode::kPixels) {
            const std::string problem = ResizeSizeProblem(static_cast<int64_t>(request.width),
                                                          static_cast<int64_t>(request.height));
            if (!problem.empty()) return problem;
        }
        next = 2;
    }
    // At most one value may remain, and it must be a filter name. A second value after a
    // percentage, as in 50%,50%, is therefore reported as an unknown filter.
    if (next < values.size()) {
        if (!ParseFilter(values[next], request.filter))
            return FormatTextUtf8(TextId::kStepUnknownFilter, {ToUtf8(values[next])});
        request.filterGiven = true;
        ++next;
    }
    if (next < values.size()) return FormatTextUtf8(TextId::kStepTooManyValues, {usage});
    args = ResizeCommandArgs(request);
    return {};
}

// Writes only the fields that the mode uses, in a form ParseResize reads back: mode kAutoWidth
// with height 600 gives auto,600.
std::wstring FormatResize(const CommandArgs& args) {
    const ResizeRequest request = ResizeRequestOfArgs(args);
    std::wstring text;
    switch (request.mode) {
        case ResizeMode::kPercent:
            text = FormatStepValue(request.width) + L"%";
            break;
        case ResizeMode::kAutoWidth:
            text = L"auto," + FormatStepValue(request.height);
            break;
        case ResizeMode::kAutoHeight:
            text = FormatStepValue(request.width) + L",auto";
            break;
        case ResizeMode::kPixels:
            text = FormatStepValue(request.width) + L"," + FormatStepValue(request.height);
            break;
    }
    // A filter picked by default is not written, so the text leaves the choice open for whatever
    // image the step is applied to.
    if (request.filterGiven) text += L"," + Widen(ResizeFilterName(request.filter));
    return text;
}

// A quarter turn of a 640 x 480 image gives 480 x 640, which holds the same number of pixels, so
// there is no limit to check.
std::string SwapSides(const CommandArgs&, int32_t& width, int32_t& height) {
    std::swap(width, height);
    return {};
}

// width and height come in as the image's size and go out as the result's. They are replaced only
// on success, so on an error they still hold the old size.
std::string RotatedSizeAfter(const CommandArgs& args, int32_t& width, int32_t& height) {
    const RotationSpec rotation = RotationOfArgs(args);
    const GeometrySize size = RotatedSize(width, height, rotation.degrees, rotation.keepCanvas);
    // Checked before the casts to int32_t below. Only the rules for an image apply; the limit of
    // 65535 on a side belongs to the resize.
    std::string problem = ImageSizeProblem(size.width, size.height);
    if (!problem.empty()) return FormatTextUtf8(TextId::kStepTurnedTooLarge, {problem});
    width = static_cast<int32_t>(size.width);
    height = static_cast<int32_t>(size.height);
    return {};
}

// Uses the same ResizedSize and ResizeSizeProblem as RunResize, so the size announced here is the
// one the run will produce. A change to one must be made to the other.
std::string ResizedSizeAfter(const CommandArgs& args, int32_t& width, int32_t& height) {
    const GeometrySize size = ResizedSize(ResizeRequestOfArgs(args), width, height);
    std::string problem = ResizeSizeProblem(size.width, size.height);
    if (!problem.empty()) return problem;
    width = static_cast<int32_t>(size.width);
    height = static_cast<int32_t>(size.height);
    return {};
}

// Adapts a turn, which needs no values, to the signature of RunFunction.
template <void (*Operation)(ImageRecord&, const WorkContext&)>
void RunTurn(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, work);
}

void RunRotate(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    RotateByAngle(image, RotationOfArgs(args), work);
}

void RunResize(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    const ResizeRequest request = ResizeRequestOfArgs(args);
    const GeometrySize size = ResizedSize(request, w, h);
    // The size is worked out again from the image at hand, because a percentage or an auto side
    // depends on it. A size that is not allowed leaves the image unchanged, without a message.
    if (!ResizeSizeProblem(size.width, size.height).empty()) return;
    // The choice is made here, not when the step is parsed, since it needs the old and the new
    // size.
    const ResizeFilter filter =
        request.filterGiven ? request.filter : DefaultResizeFilter(w, h, size.width, size.height);
    Resize(image, static_cast<int32_t>(size.width), static_cast<int32_t>(size.height), filter,
           work);
}

// The base of every row in this table: whole-image scope and no parameter slots.
constexpr ProcessingCommand Whole(int id, const char* batchName, TextId label, RunFunction run) {
    ProcessingCommand command = {
        id, batchName, label, CommandKind::kOperation, false, {kUnused, kUnused, kUnused}, run};
    command.scope = CommandScope::kWholeImage;
    return command;
}

// swapsSides is true for the quarter turns only; a half turn keeps the size, so its sizeAfter is
// left as it is.
constexpr ProcessingCommand Turn(int id, const char* batchName, TextId label, RunFunction run,
                                 bool swapsSides) {
    ProcessingCommand command = Whole(id, batchName, label, run);
    if (swapsSides) command.sizeAfter = SwapSides;
    return command;
}

// Takes a finished row by value and returns it with the functions for its values added. parse,
// format and sizeAfter must share the layout of CommandArgs::extra that the row's run function
// reads. The decltype parameters follow the types of the members.
constexpr ProcessingCommand OwnWord(ProcessingCommand command,
                                    decltype(ProcessingCommand::parseValues) parse,
                                    decltype(ProcessingCommand::formatValues) format,
                                    const char* synopsis,
                                    decltype(ProcessingCommand::sizeAfter) sizeAfter) {
    command.parseValues = parse;
    command.formatValues = format;
    command.valuesSynopsis = synopsis;
    command.sizeAfter = sizeAfter;
    command.ownDialog = true;
    return command;
}

// The synopsis texts repeat the syntax that ParseRotate and ParseResize accept, and nothing ties
// them together, so they have to be changed along with the parsers.
const ProcessingCommand kGeometryCommands[] = {
    Turn(40190, "rotate90", TextId::kCommandRotate90, RunTurn<Rotate90>, true),
    Turn(40191, "rotate270", TextId::kCommandRotate270, RunTurn<Rotate270>, true),
    Turn(40192, "rotate180", TextId::kCommandRotate180, RunTurn<Rotate180>, false),
    OwnWord(Whole(40193, "rotate", TextId::kCommandRotate, RunRotate), ParseRotate, FormatRotate,
            "DEG[,nearest|bilinear|bicubic][,keep][,RRGGBB]", RotatedSizeAfter),
    OwnWord(Whole(40194, "resize", TextId::kCommandResize, RunResize), ParseResize, FormatResize,
            "W,H[,FILTER] | W,auto[,FILTER] | auto,H[,FILTER] | P%[,FILTER]", ResizedSizeAfter),
};

}  // namespace

std::span<const ProcessingCommand> GeometryCommands() {
    return kGeometryCommands;
}

// --- geometry_args.h ---------------------------------------------------------

CommandArgs RotateCommandArgs(const RotationSpec& rotation) {
    // The three slots stay 0; all the values are in extra. The order is angle, interpolation,
    // keep, red, green, blue, and RotationOfArgs reads it by position.
    CommandArgs args = {{0, 0, 0}, 0};
    args.extra = {rotation.degrees,
                  static_cast<double>(rotation.interpolation),
                  rotation.keepCanvas ? 1.0 : 0.0,
                  static_cast<double>(rotation.background[0]),
                  static_cast<double>(rotation.background[1]),
                  static_cast<double>(rotation.background[2])};
    return args;
}

RotationSpec RotationOfArgs(const CommandArgs& args) {
    RotationSpec rotation = {0.0, Interpolation::kBilinear, false, {255, 255, 255}};
    // With fewer than six values the result is a rotation by 0 degrees with the same defaults as
    // ParseRotate. Values beyond the sixth are ignored.
    if (args.extra.size() < 6) return rotation;
    rotation.degrees = args.extra[0];
    // The number is not checked against the enumeration, so it should come from RotateCommandArgs.
    rotation.interpolation = static_cast<Interpolation>(static_cast<int>(args.extra[1]));
    rotation.keepCanvas = args.extra[2] != 0.0;
    for (int c = 0; c < 3; ++c) rotation.background[c] = static_cast<uint8_t>(args.extra[3 + c]);
    return rotation;
}

// The numeric value of the mode is stored, so reordering ResizeMode changes the meaning of
// arguments already built. 50% gives {3, 50, 0, -1}, where -1 stands for no filter given.
CommandArgs ResizeCommandArgs(const ResizeRequest& request) {
    CommandArgs args = {{0, 0, 0}, 0};
    args.extra = {static_cast<double>(request.mode), request.width, request.height,
                  request.filterGiven ? static_cast<double>(request.filter) : -1.0};
    return args;
}

ResizeRequest ResizeRequestOfArgs(const CommandArgs& args) {
    // Fewer than four values read as 100 percent, which leaves each side as it is.
    ResizeRequest request = {ResizeMode::kPercent, 100, 0, false, ResizeFilter::kLanczos};
    if (args.extra.size() < 4) return request;
    request.mode = static_cast<ResizeMode>(static_cast<int>(args.extra[0]));
    request.width = args.extra[1];
    request.height = args.extra[2];
    // Any number from 0 up is a filter; the -1 written by ResizeCommandArgs is not.
    request.filterGiven = args.extra[3] >= 0.0;
    if (request.filterGiven)
        request.filter = static_cast<ResizeFilter>(static_cast<int>(args.extra[3]));
    return request;
}

int64_t ScaledSide(int32_t side, double factor) {
    // Half of 5 is 2.5, and floor(3.0) gives 3; a tenth of 3 is 0.3, and floor(0.8) gives 0, which
    // the last line raises to 1.
    const double scaled = std::floor(side * factor + 0.5);
    // Beyond any allowed side: the size checks refuse it.
    if (!(scaled < 1e12)) return int64_t{1} << 40;
    // Reached only for values below 1e12, so the cast cannot overflow; the negated test above also
    // turns NaN away.
    return std::max<int64_t>(1, static_cast<int64_t>(scaled));
}

// Only computes; the result may be over the limits, so callers pass it to ResizeSizeProblem before
// using it.
GeometrySize ResizedSize(const ResizeRequest& request, int32_t width, int32_t height) {
    switch (request.mode) {
        case ResizeMode::kPercent:
            return {ScaledSide(width, request.width / 100.0),
                    ScaledSide(height, request.width / 100.0)};
        case ResizeMode::kAutoHeight:
            // The given side is taken as it is and the other is scaled by the same factor: for
            // 4000 x 3000 and a width of 1000 the factor is 0.25 and the height 750.
            return {static_cast<int64_t>(request.width), ScaledSide(height, request.width / width)};
        case ResizeMode::kAutoWidth:
            // The same with the sides exchanged: a height of 600 for 4000 x 3000 gives 0.2 and a
            // width of 800.
            return {ScaledSide(width, request.height / height),
                    static_cast<int64_t>(request.height)};
        case ResizeMode::kPixels:
            break;
    }
    return {static_cast<int64_t>(request.width), static_cast<int64_t>(request.height)};
}

ResizeFilter DefaultResizeFilter(int32_t width, int32_t height, int64_t newWidth,
                                 int64_t newHeight) {
    // Compares pixel counts, not sides: 1000 x 1000 to 2000 x 400 counts as shrinking, 800000
    // against 1000000, although it gets wider. An equal count gives bicubic. The products need 64
    // bits, as 65535 * 65535 does not fit an int32_t.
    const bool shrinks = newWidth * newHeight < int64_t{width} * height;
    return shrinks ? ResizeFilter::kLanczos : ResizeFilter::kBicubic;
}

std::string ImageSizeProblem(int64_t width, int64_t height) {
    // The tests against 1 come first, because a negative side cast to uint64_t would turn into a
    // huge number.
    if (width >= 1 && height >= 1 &&
        FitsPixelLimit(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
        return {};
    return FormatTextUtf8(TextId::kStepPixelLimit, {std::to_string(width), std::to_string(height),
                                                    std::to_string(kMaxImagePixels)});
}

std::string ResizeSizeProblem(int64_t width, int64_t height) {
    // A side may pass this test and the pair still have too many pixels, so both checks are
    // needed. Sides below 1 are left to ImageSizeProblem.
    if (width > kMaxResizeSide || height > kMaxResizeSide)
        return FormatTextUtf8(TextId::kStepResultSides,
                              {std::to_string(width), std::to_string(height)});
    const std::string problem = ImageSizeProblem(width, height);
    return problem.empty() ? problem : FormatTextUtf8(TextId::kStepResultTooLarge, {problem});
}

// These names are both what ParseFilter compares with and what FormatResize writes, so renaming
// one changes which words are accepted. A value outside the enumeration is named lanczos.
const char* ResizeFilterName(ResizeFilter filter) {
    switch (filter) {
        case ResizeFilter::kNearest:
            return "nearest";
        case ResizeFilter::kBox:
            return "box";
        case ResizeFilter::kBilinear:
            return "bilinear";
        case ResizeFilter::kBicubic:
            return "bicubic";
        case ResizeFilter::kLanczos:
            break;
    }
    return "lanczos";
}

// Serves ParseRotate and FormatRotate in the same way; bilinear, the default of a rotation, is
// also the answer for an unknown value.
const char* InterpolationName(Interpolation interpolation) {
    switch (interpolation) {
        case Interpolation::kNearest:
            return "nearest";
        case Interpolation::kBicubic:
            return "bicubic";
        case Interpolation::kBilinear:
            break;
    }
    return "bilinear";
}
