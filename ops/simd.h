// The choice between the baseline (x86-64-v2) loops of the point operations
// and their AVX2 forms. The program is built for the baseline so that it runs
// on every x86-64 Windows machine; where a point operation has an AVX2 form,
// it checks UseAvx2() at the call and runs that form on processors that have
// it. Both forms give identical results; the tests run each operation with
// AVX2 allowed and not allowed and compare both with the plain formula.
#pragma once

// True when the processor (and the system) supports AVX2 and tests have not
// turned the AVX2 forms off.
bool UseAvx2();

// For tests: false makes every operation run its baseline form.
void AllowAvx2ForTesting(bool allowed);
