/* Ids of the resources and of the menu commands that are not processing
   commands. The processing commands' ids live in the command table
   (commands/command_table.h); the resource script names them in the menu and
   a window test checks that every row of the table stands there with its
   label. Included by app.rc, so plain #defines only. */
#pragma once

#define IDR_MAIN_MENU 101
#define IDR_ACCELERATORS 102
#define IDI_MAIN_ICON 104

#define IDM_FILE_OPEN 40005
#define IDM_FILE_SAVE_AS 40009
#define IDM_FILE_EXIT 40008
#define IDM_EDIT_SHOW_ORIGINAL 40012
#define IDM_HELP_IMAGE_PROCESSING 40137
#define IDM_HELP_README 40138
#define IDM_HELP_ABOUT 40075

/* Edit menu: history, clipboard and the session as a command line. */
#define IDM_EDIT_UNDO 40140
#define IDM_EDIT_REDO 40141
#define IDM_EDIT_COPY 40142
#define IDM_EDIT_PASTE 40143
#define IDM_EDIT_COPY_COMMAND 40144

/* View menu: zoom. */
#define IDM_VIEW_ZOOM_IN 40150
#define IDM_VIEW_ZOOM_OUT 40151
#define IDM_VIEW_ACTUAL_SIZE 40152
#define IDM_VIEW_FIT 40153

/* File menu: going through the current file's folder, reloading it, and the
   recent files, whose items take the ten ids from IDM_FILE_RECENT_FIRST. */
#define IDM_FILE_NEXT 40160
#define IDM_FILE_PREVIOUS 40161
#define IDM_FILE_FIRST 40162
#define IDM_FILE_LAST 40163
#define IDM_FILE_RELOAD 40164
#define IDM_FILE_RECENT_NONE 40169
#define IDM_FILE_RECENT_FIRST 40170
#define IDM_FILE_RECENT_COUNT 10

/* View menu: the picture alone on its monitor. */
#define IDM_VIEW_FULL_SCREEN 40154

/* Edit menu: the selection. Crop is a step of the history, like a
   processing command, but stands in this menu. */
#define IDM_EDIT_CROP 40180
#define IDM_EDIT_SELECT_ALL 40181
#define IDM_EDIT_DESELECT 40182

/* Image menu: measuring the selection (or the whole image) into the results
   window, which changes no pixel. */
#define IDM_IMAGE_MEASURE 40183

/* Ids of the processing commands of the geometry and the filters of any
   size, given here so that the resource script names them; their rows in the
   command table use the same numbers. */
#define IDM_BINARIZE_OTSU 40124
#define IDM_BINARIZE_TRIANGLE 40125
#define IDM_ROTATE_90 40190
#define IDM_ROTATE_270 40191
#define IDM_ROTATE_180 40192
#define IDM_ROTATE_ANGLE 40193
#define IDM_RESIZE 40194
#define IDM_FILTER_GAUSS 40200
#define IDM_FILTER_BOX 40201
#define IDM_FILTER_MEDIAN 40202
#define IDM_FILTER_MIN 40203
#define IDM_FILTER_MAX 40204
#define IDM_FILTER_OPEN 40205
#define IDM_FILTER_CLOSE 40206
#define IDM_FILTER_UNSHARP 40207
#define IDM_FILTER_KERNEL 40208

/* Image menu: the frequency domain. */
#define IDM_SPECTRUM 40210
#define IDM_LOWPASS 40211
#define IDM_HIGHPASS 40212
#define IDM_BANDPASS 40213

/* Image menu: analysis (objects) and levels (brightness and contrast). */
#define IDM_LABEL 40220
#define IDM_ANALYZE_PARTICLES 40221
#define IDM_PLOT_PROFILE 40222
#define IDM_LEVELS 40230
