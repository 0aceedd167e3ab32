// The record of the operation that runs off the window's thread: its command
// and arguments, the copy of the image it changes, its worker, its cancel
// flag and progress counter, and what the window showed and grayed for it.
// AppState holds the one record while a run lasts (null otherwise);
// operation_run.h starts and ends it, operation_state.h answers what the other
// units ask of it. The worker touches only image, cancel, progress and
// finished.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_table.h"
#include "image/image_record.h"

struct OperationRecord {
    const ProcessingCommand* command = nullptr;
    CommandArgs args{};
    HWND window = nullptr;  // the window the run belongs to
    ImageRecord image{};    // the copy the worker changes
    // Inside a selection: image holds only the pixels the step reads.
    std::optional<StepPart> part{};
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> progress{0};
    uint64_t total = 1;
    HANDLE finished = nullptr;  // manual-reset event, set by the worker at its end
    std::thread worker;
    DWORD startTick = 0;
    HWND bar = nullptr;
    std::wstring title;        // the window's title without the percent
    std::wstring shownTitle;   // the title with the percent, as last set
    std::vector<UINT> grayed;  // menu items this run grayed, to enable again
    bool imageMenuGrayed = false;
};

using RunningOperation = std::unique_ptr<OperationRecord>;
