// The objects' table rows (object_table.h).
#include "analysis/object_table.h"

#include <charconv>

// Turns an object's sums into a row of table text, with ThreeDecimalText writing the centroid and
// means. std::to_chars ignores the locale, so the decimal mark is a point and cannot be mistaken
// for a CSV comma.
std::wstring ThreeDecimalText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::wstring(text, result.ptr);
}

const std::vector<std::wstring>& ObjectColumns() {
    // Built once, on the first call. The order must match the values in ObjectRow.
    static const std::vector<std::wstring> columns = {
        L"No", L"Area", L"X",      L"Y",      L"BX",     L"BY",
        L"BW", L"BH",   L"R_Mean", L"G_Mean", L"B_Mean", L"Gray_Mean"};
    return columns;
}

std::vector<std::wstring> ObjectRow(const ImageObject& object) {
    const double area = static_cast<double>(object.area);
    // The area must not be 0. Pixels in columns 4 and 5 give sumX 9 and area 2, hence 4.500.
    auto mean = [area](double sum) { return ThreeDecimalText(sum / area); };
    return {std::to_wstring(object.number),
            std::to_wstring(object.area),
            mean(static_cast<double>(object.sumX)),
            mean(static_cast<double>(object.sumY)),
            std::to_wstring(object.box.x),
            std::to_wstring(object.box.y),
            std::to_wstring(object.box.width),
            std::to_wstring(object.box.height),
            mean(static_cast<double>(object.sumRed)),
            mean(static_cast<double>(object.sumGreen)),
            mean(static_cast<double>(object.sumBlue)),
            mean(static_cast<double>(object.sumGray))};
}
