// AppState: the one global record of the application, read and written on
// the GUI thread only. It holds the records that outlive a message, each
// owned by the unit that changes it: the document (app/document/document.h),
// the canvas (view/), the operation that runs (app/operation/), the
// selection's drag (app/selection/), the windows beside the main one
// (app/side_windows/) and the settings (settings/settings_store.h, through
// app/settings/); plus the parameter block and the histogram tables that the
// dialogs fill and show.
#pragma once

#include <windows.h>

#include "app/state/document_record.h"
#include "app/state/drag_record.h"
#include "app/state/operation_record.h"
#include "app/state/side_window_records.h"
#include "commands/param_block.h"
#include "image/image_record.h"
#include "ops/histogram.h"
#include "settings/settings_store.h"
#include "view/canvas_record.h"

struct AppState {
    // The first command-line argument; later the name chosen in Save As.
    wchar_t commandLinePath[kPathCapacity + 1];
    HINSTANCE instance;
    ParamBlock params;
    HistogramTables histogram;
    bool hasCommandLineFile;
    int lastJpegQuality;  // of the session's last JPEG save; 0 before one
    Document document;
    Canvas canvas;
    RunningOperation operation;  // null while none runs
    SelectionDrag drag;
    FullScreenRecord fullScreen;
    ResultsRecord results;
    ObjectsRecord objects;
    ProfileRecord profile;
    SettingsStore settings;
};

// All zero at program start, but for the members' own initial values.
extern AppState app;
