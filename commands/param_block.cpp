// SetParamSlot: how a command describes one slot of the parameter dialog.
#include "commands/param_block.h"

void SetParamSlot(ParamBlock& block, int index, bool enabled, const wchar_t* label, double minValue,
                  double maxValue) {
    block.enabled[index] = enabled;
    int i = 0;
    for (; i < kParamLabelCapacity - 1 && label[i] != L'\0'; ++i) block.label[index][i] = label[i];
    block.label[index][i] = L'\0';
    block.minValue[index] = minValue;
    block.maxValue[index] = maxValue;
}
