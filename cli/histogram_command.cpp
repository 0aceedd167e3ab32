// lumarin-batch histogram IN: the channel counts that the histogram
// window draws, as CSV: a header, one line per value 0..255, then the number
// of pixels.
#include <string>

#include "cli/cli.h"
#include "cli/cli_files.h"
#include "ops/histogram.h"
#include "text/text.h"

int RunHistogram(CliArgs args) {
    if (args.size() != 1) return UsageError("histogram", TextUtf8(TextId::kBatchOneInput));
    ImageRecord image;
    if (const int rc = LoadOrReport(image, args[0]); rc != kExitOk) return rc;
    HistogramTables tables;
    ComputeHistogram(image, tables);
    ClearImage(image);
    std::string text = "value,red,green,blue\n";
    for (int v = 0; v < 256; ++v)
        text += std::to_string(v) + "," + std::to_string(tables.redCount[v]) + "," +
                std::to_string(tables.greenCount[v]) + "," + std::to_string(tables.blueCount[v]) +
                "\n";
    text += "pixels," + std::to_string(tables.pixelCount) + "\n";
    PrintOut(text);
    return kExitOk;
}
