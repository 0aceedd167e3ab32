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

// The rotation dialog (rotation by an angle).
#define IDD_ROTATE_DIALOG 120
#define IDC_ROTATE_ANGLE 1201
#define IDC_ROTATE_NEAREST 1202
#define IDC_ROTATE_BILINEAR 1203
#define IDC_ROTATE_BICUBIC 1204
#define IDC_ROTATE_GROW 1205
#define IDC_ROTATE_KEEP 1206
#define IDC_ROTATE_RED 1207
#define IDC_ROTATE_GREEN 1208
#define IDC_ROTATE_BLUE 1209
#define IDC_ROTATE_ANGLE_LABEL 1210
#define IDC_ROTATE_INTERPOLATION 1211
#define IDC_ROTATE_CANVAS 1212
#define IDC_ROTATE_BACKGROUND 1213
#define IDC_ROTATE_RED_LABEL 1214
#define IDC_ROTATE_GREEN_LABEL 1215
#define IDC_ROTATE_BLUE_LABEL 1216

// The resize dialog.
#define IDD_RESIZE_DIALOG 121
#define IDC_RESIZE_CURRENT 1301
#define IDC_RESIZE_WIDTH 1302
#define IDC_RESIZE_HEIGHT 1303
#define IDC_RESIZE_PIXELS 1304
#define IDC_RESIZE_PERCENT 1305
#define IDC_RESIZE_KEEP_ASPECT 1306
#define IDC_RESIZE_NEAREST 1307
#define IDC_RESIZE_BOX 1308
#define IDC_RESIZE_BILINEAR 1309
#define IDC_RESIZE_BICUBIC 1310
#define IDC_RESIZE_LANCZOS 1311
#define IDC_RESIZE_WIDTH_LABEL 1312
#define IDC_RESIZE_HEIGHT_LABEL 1313
#define IDC_RESIZE_FILTER 1314

// The custom kernel dialog: the coefficient rows, the divisor and the offset.
#define IDD_KERNEL_DIALOG 122
#define IDC_KERNEL_TEXT 1401
#define IDC_KERNEL_DIVISOR 1402
#define IDC_KERNEL_OFFSET 1403
#define IDC_KERNEL_HELP 1404
#define IDC_KERNEL_COEFFICIENTS 1405
#define IDC_KERNEL_DIVISOR_LABEL 1406
#define IDC_KERNEL_OFFSET_LABEL 1407

// The frequency filters' dialog (low-pass, high-pass, band-pass): the radius
// (the inner radius of a band), the outer radius (a band only), the type and
// the order (Butterworth only).
#define IDD_FREQUENCY_DIALOG 130
#define IDC_FREQUENCY_RADIUS_LABEL 1701
#define IDC_FREQUENCY_RADIUS 1702
#define IDC_FREQUENCY_OUTER_LABEL 1703
#define IDC_FREQUENCY_OUTER 1704
#define IDC_FREQUENCY_TYPE_LABEL 1705
#define IDC_FREQUENCY_TYPE 1706
#define IDC_FREQUENCY_ORDER_LABEL 1707
#define IDC_FREQUENCY_ORDER 1708
// The objects dialog (粒子解析 and, without its last row, ラベリング).
#define IDD_OBJECTS_DIALOG 123
#define IDC_OBJECTS_THRESHOLD_LABEL 1501
#define IDC_OBJECTS_THRESHOLD 1502
#define IDC_OBJECTS_OTSU 1503
#define IDC_OBJECTS_KIND 1504
#define IDC_OBJECTS_LIGHT 1505
#define IDC_OBJECTS_DARK 1506
#define IDC_OBJECTS_CONNECTIVITY 1507
#define IDC_OBJECTS_EIGHT 1508
#define IDC_OBJECTS_FOUR 1509
#define IDC_OBJECTS_MIN_AREA_LABEL 1510
#define IDC_OBJECTS_MIN_AREA 1511

// The pages with a histogram strip: the threshold dialog (a threshold, or a
// range of two) and the levels dialog (low, high and gamma). Both have the
// strip's placeholder and up to three rows of a label and a field, with the
// parameter dialog's ids (kParamLabelIds, kParamEditIds), as they ask the
// same slots.
#define IDD_THRESHOLD_DIALOG 140
#define IDD_LEVELS_DIALOG 141
#define IDC_STRIP_BOX 1801
#define IDC_THRESHOLD_OTSU 1802
#define IDC_THRESHOLD_TRIANGLE 1803
#define IDC_LEVELS_AUTO 1804
