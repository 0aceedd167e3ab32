// The custom kernel as text: the word of lumarin-batch apply
// ("kernel=WxH:C1,C2,...[,div=D][,off=O]", the part after "=" here), the
// rows of the kernel dialog (numbers separated by blanks, one row a line),
// and the kernel's place in CommandArgs::extra. Numbers are decimal: an
// optional minus sign, digits and at most one decimal point, no exponent.
// Portable, so that the batch tool, the history and the dialog read and
// write kernels alike and the tests reach all of it natively.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/command_table.h"
#include "filters/large_filters.h"

// A decimal number as above, the whole text; false for anything else.
bool ParseKernelNumber(std::wstring_view text, double& value);
// The shortest decimal text without exponent that reads back as value.
std::wstring FormatKernelNumber(double value);

// The sum of the coefficients, or 1 when it is 0.
double DefaultKernelDivisor(const std::vector<double>& coefficients);

// The text after "kernel=" into kernel; the usage problem, or "".
std::string ParseKernelText(std::wstring_view text, CustomKernel& kernel);
// kernel as that text; div= only when it is not the default, off= only when not 0.
std::wstring FormatKernelText(const CustomKernel& kernel);

// The dialog's coefficient rows. Lines holding only blanks are skipped.
enum class KernelRowsProblem {
    kNone,
    kEmpty,       // no numbers at all
    kNotANumber,  // row `row` holds something that is not a number
    kUnevenRow,   // row `row` has a count other than the first row's
    kWidth,       // the rows' count is even or above 15
    kHeight,      // the number of rows is even or above 15
};
struct KernelRows {
    KernelRowsProblem problem = KernelRowsProblem::kNone;
    int row = 0;  // 1-based, for kNotANumber and kUnevenRow
    int width = 0;
    int height = 0;
    std::vector<double> coefficients;
};
KernelRows ParseKernelRows(std::wstring_view text);
// coefficients as rows of text, numbers separated by a space, lines by CR LF.
std::wstring FormatKernelRows(int width, const std::vector<double>& coefficients);

// The kernel in CommandArgs::extra: width, height, the coefficients, divisor, offset.
void KernelToArgs(const CustomKernel& kernel, CommandArgs& args);
// False when extra does not hold a kernel of a valid shape.
bool KernelFromArgs(const CommandArgs& args, CustomKernel& kernel);
