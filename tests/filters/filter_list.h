// The fifteen filters as the tests name them, each with its reference
// version and border mode, and the instruction-set paths this machine runs.
#pragma once

#include <ostream>
#include <vector>

#include "filters/filter_isa.h"
#include "filters/filters.h"
#include "image/image_record.h"

struct FilterUnderTest {
    const char* name;  // the batch name of its command
    void (*fast)(ImageRecord&);
    void (*reference)(ImageRecord&);
    BorderMode border;
};

const std::vector<FilterUnderTest>& AllFilters();
// Null when the name is unknown.
const FilterUnderTest* FindFilter(const char* name);

// Names in gtest's messages instead of bytes.
inline void PrintTo(const FilterUnderTest& filter, std::ostream* out) {
    *out << filter.name;
}
const char* IsaName(FilterIsa isa);
// Every path, whether this CPU runs it or not (a test skips those it cannot).
inline constexpr FilterIsa kAllIsas[] = {FilterIsa::kBaseline, FilterIsa::kAvx2,
                                         FilterIsa::kAvx512};
inline void PrintTo(FilterIsa isa, std::ostream* out) {
    *out << IsaName(isa);
}

// kBaseline always; kAvx2 and kAvx512 where the CPU runs them.
std::vector<FilterIsa> RunnableIsas();

// Forces a path for the life of the object, then returns to the detected one.
class ForcedIsa {
  public:
    explicit ForcedIsa(FilterIsa isa) { ok_ = SetFilterIsaForTesting(isa); }
    ~ForcedIsa() { SetFilterIsaForTesting(DetectedFilterIsa()); }
    ForcedIsa(const ForcedIsa&) = delete;
    ForcedIsa& operator=(const ForcedIsa&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_;
};
