// ParamBlock: the three parameter slots through which a command sets up the
// parameter dialog and reads the numbers it returned.
#pragma once

#include "commands/command_table.h"

constexpr int kParamLabelCapacity = 128;  // characters including the null

struct ParamBlock {
    bool enabled[kParamSlotCount];
    wchar_t label[kParamSlotCount][kParamLabelCapacity];
    double minValue[kParamSlotCount];
    double maxValue[kParamSlotCount];
    double value[kParamSlotCount];
};

// Sets slot index's enabled flag, label (bounded copy) and range; leaves its value.
void SetParamSlot(ParamBlock& block, int index, bool enabled, const wchar_t* label, double minValue,
                  double maxValue);
