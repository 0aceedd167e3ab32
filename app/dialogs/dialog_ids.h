// Resource and control ids of the two dialogs, shared by dialogs.rc and the
// dialog procedures. Plain macros, because the resource compiler reads this
// file too.
#pragma once

#define IDD_PARAM_DIALOG 105
#define IDD_HISTOGRAM_WINDOW 106

// Parameter dialog: the edit box and the label of each slot. The numbering is
// not in slot order (slot 2 is 1005/1006), so code maps slots through
// kParamEditIds/kParamLabelIds below instead of adding to a base id.
#define IDC_PARAM_EDIT0 1001
#define IDC_PARAM_EDIT1 1002
#define IDC_PARAM_LABEL0 1003
#define IDC_PARAM_LABEL1 1004
#define IDC_PARAM_EDIT2 1005
#define IDC_PARAM_LABEL2 1006

#ifndef RC_INVOKED
constexpr int kParamEditIds[] = {IDC_PARAM_EDIT0, IDC_PARAM_EDIT1, IDC_PARAM_EDIT2};
constexpr int kParamLabelIds[] = {IDC_PARAM_LABEL0, IDC_PARAM_LABEL1, IDC_PARAM_LABEL2};
#endif

// The custom kernel dialog: the coefficient rows, the divisor and the offset.
#define IDD_KERNEL_DIALOG 120
#define IDC_KERNEL_TEXT 1201
#define IDC_KERNEL_DIVISOR 1202
#define IDC_KERNEL_OFFSET 1203
#define IDC_KERNEL_HELP 1204
