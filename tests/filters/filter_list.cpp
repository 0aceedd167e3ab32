// The filters under test, paired with their references.
#include "tests/filters/filter_list.h"

#include <cstring>

#include "tests/filters/filter_reference.h"

// The table is a local static, built on the first call and kept until the program ends, so a
// reference to it or a pointer to one of its entries stays good for the whole run. Each row wraps
// its calls in lambdas that capture nothing, because only those convert to the plain function
// pointers of FilterUnderTest; this also fixes the extra argument, such as 4 or EdgeX. The
// unqualified call is the fast filter and the reference:: call its counterpart, so both must pass
// the same argument. The last column must match how the filter treats its border, as the tests
// derive expected pictures from it.
const std::vector<FilterUnderTest>& AllFilters() {
    static const std::vector<FilterUnderTest> filters = {
        {"mean", [](ImageRecord& i) { SmoothMean3x3(i); },
         [](ImageRecord& i) { reference::SmoothMean3x3(i); }, KeepBorder},
        {"sharpen4", [](ImageRecord& i) { Sharpen3x3(i, 4); },
         [](ImageRecord& i) { reference::Sharpen3x3(i, 4); }, KeepBorder},
        {"sharpen8", [](ImageRecord& i) { Sharpen3x3(i, 8); },
         [](ImageRecord& i) { reference::Sharpen3x3(i, 8); }, KeepBorder},
        {"laplacian4", [](ImageRecord& i) { Laplacian3x3(i, 4); },
         [](ImageRecord& i) { reference::Laplacian3x3(i, 4); }, ZeroBorder},
        {"laplacian8", [](ImageRecord& i) { Laplacian3x3(i, 8); },
         [](ImageRecord& i) { reference::Laplacian3x3(i, 8); }, ZeroBorder},
        {"roberts-x", [](ImageRecord& i) { EdgeRoberts(i, EdgeX); },
         [](ImageRecord& i) { reference::EdgeRoberts(i, EdgeX); }, ZeroBorder},
        {"roberts-y", [](ImageRecord& i) { EdgeRoberts(i, EdgeY); },
         [](ImageRecord& i) { reference::EdgeRoberts(i, EdgeY); }, ZeroBorder},
        {"roberts-strength", [](ImageRecord& i) { EdgeRoberts(i, EdgeStrength); },
         [](ImageRecord& i) { reference::EdgeRoberts(i, EdgeStrength); }, ZeroBorder},
        {"prewitt-x", [](ImageRecord& i) { EdgePrewitt(i, EdgeX); },
         [](ImageRecord& i) { reference::EdgePrewitt(i, EdgeX); }, ZeroBorder},
        {"prewitt-y", [](ImageRecord& i) { EdgePrewitt(i, EdgeY); },
         [](ImageRecord& i) { reference::EdgePrewitt(i, EdgeY); }, ZeroBorder},
        {"prewitt-strength", [](ImageRecord& i) { EdgePrewitt(i, EdgeStrength); },
         [](ImageRecord& i) { reference::EdgePrewitt(i, EdgeStrength); }, ZeroBorder},
        {"sobel-x", [](ImageRecord& i) { EdgeSobel(i, EdgeX); },
         [](ImageRecord& i) { reference::EdgeSobel(i, EdgeX); }, ZeroBorder},
        {"sobel-y", [](ImageRecord& i) { EdgeSobel(i, EdgeY); },
         [](ImageRecord& i) { reference::EdgeSobel(i, EdgeY); }, ZeroBorder},
        {"sobel-strength", [](ImageRecord& i) { EdgeSobel(i, EdgeStrength); },
         [](ImageRecord& i) { reference::EdgeSobel(i, EdgeStrength); }, ZeroBorder},
        {"median", [](ImageRecord& i) { Median3x3(i); },
         [](ImageRecord& i) { reference::Median3x3(i); }, KeepBorder},
    };
    return filters;
}

// Compares the characters, not the pointers, so name must be a real string and match exactly:
// "sobel-x" is found, "Sobel-X" is not. The result points into the static table and must not be
// freed.
const FilterUnderTest* FindFilter(const char* name) {
    for (const FilterUnderTest& filter : AllFilters())
        if (std::strcmp(filter.name, name) == 0) return &filter;
    return nullptr;
}

// Keeps the order of kAllIsas, so the baseline is tried before the wider paths.
std::vector<FilterIsa> RunnableIsas() {
    std::vector<FilterIsa> isas;
    for (FilterIsa isa : kAllIsas)
        if (FilterIsaRuns(isa)) isas.push_back(isa);
    return isas;
}

const char* IsaName(FilterIsa isa) {
    return FilterIsaName(isa);
}
