// UseAvx2() and UseAvx512(): the processor checks of work/cpu_features.h,
// and what the tests allow.
#include "ops/simd.h"

#include "work/cpu_features.h"

namespace {

bool avx2Allowed = true;
bool avx512Allowed = true;
bool vbmiAllowed = true;

}  // namespace

bool UseAvx2() {
    return DetectedCpuFeatures().avx2 && avx2Allowed;
}

bool UseAvx512() {
    return DetectedCpuFeatures().avx512 && avx512Allowed && UseAvx2();
}

bool UseAvx512Vbmi() {
    return DetectedCpuFeatures().avx512Vbmi && vbmiAllowed && UseAvx512();
}

void AllowAvx2ForTesting(bool allowed) {
    avx2Allowed = allowed;
}

void AllowAvx512ForTesting(bool allowed) {
    avx512Allowed = allowed;
}

void AllowAvx512VbmiForTesting(bool allowed) {
    vbmiAllowed = allowed;
}
