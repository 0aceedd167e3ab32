// AppState: the one global record of the application. It owns the two
// images, the canvas, the parameter block and the histogram tables for the
// whole run, and is read and written on the GUI thread only.
#pragma once

#include <windows.h>

#include "commands/param_block.h"
#include "image/image_record.h"
#include "ops/histogram.h"
#include "view/canvas.h"

struct AppState {
    // The first command-line argument; later the name chosen in Save As.
    wchar_t commandLinePath[kPathCapacity + 1];
    HINSTANCE instance;
    ParamBlock params;
    HistogramTables histogram;
    bool hasCommandLineFile;
    ImageRecord current;   // what the view shows and the commands change
    ImageRecord original;  // as last loaded or saved; 40012 copies it back
    Canvas canvas;
    // The image's place in its folder, counted from 1, and the folder's number
    // of pictures, shown in the title once the user has moved through the
    // folder; 0 and 0 when it was opened alone.
    int folderPlace;
    int folderCount;
};

// All zero at program start.
extern AppState app;
