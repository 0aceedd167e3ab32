/* The ids of the main menu's commands, under one name each: the menu's
   description (main_menu.cpp) names them, and so can the resource script's
   accelerators and the command rows, since this header is plain #defines
   that the resource compiler reads too. The values are those the window has
   always used; the window builds its menu from main_menu.cpp at run time,
   and app/resources/menu_ids.h includes this header for the accelerators. */
#pragma once

#define IDM_FILE_OPEN 40005
#define IDM_FILE_SAVE_AS 40009
#define IDM_FILE_EXIT 40008
#define IDM_EDIT_SHOW_ORIGINAL 40012
#define IDM_HELP_IMAGE_PROCESSING 40137
#define IDM_HELP_README 40138
#define IDM_HELP_ABOUT 40075

#define IDM_EDIT_UNDO 40140
#define IDM_EDIT_REDO 40141
#define IDM_EDIT_COPY 40142
#define IDM_EDIT_PASTE 40143
#define IDM_EDIT_COPY_COMMAND 40144

#define IDM_VIEW_ZOOM_IN 40150
#define IDM_VIEW_ZOOM_OUT 40151
#define IDM_VIEW_ACTUAL_SIZE 40152
#define IDM_VIEW_FIT 40153
#define IDM_VIEW_FULL_SCREEN 40154
/* View > Language: one item per language. */
#define IDM_VIEW_LANGUAGE_JAPANESE 40155
#define IDM_VIEW_LANGUAGE_ENGLISH 40156

/* The recent files' items take the ten ids from IDM_FILE_RECENT_FIRST. */
#define IDM_FILE_NEXT 40160
#define IDM_FILE_PREVIOUS 40161
#define IDM_FILE_FIRST 40162
#define IDM_FILE_LAST 40163
#define IDM_FILE_RELOAD 40164
#define IDM_FILE_RECENT_NONE 40169
#define IDM_FILE_RECENT_FIRST 40170
#define IDM_FILE_RECENT_COUNT 10

#define IDM_EDIT_CROP 40180
#define IDM_EDIT_SELECT_ALL 40181
#define IDM_EDIT_DESELECT 40182
#define IDM_IMAGE_MEASURE 40183

/* The processing commands: the ids of their rows in the command table. */
#define IDM_GRAY_AVERAGE 40019
#define IDM_GRAY_MID 40020
#define IDM_GRAY_GREEN 40021
#define IDM_GRAY_NTSC 40022
#define IDM_GRAY_HDTV 40023
#define IDM_FLIP_HORIZONTAL 40028
#define IDM_FLIP_VERTICAL 40029
#define IDM_INVERT 40030
#define IDM_MEAN_3X3 40045
#define IDM_LAPLACIAN4 40052
#define IDM_LAPLACIAN8 40053
#define IDM_SHARPEN4 40054
#define IDM_SHARPEN8 40055
#define IDM_ROBERTS_X 40065
#define IDM_ROBERTS_Y 40066
#define IDM_ROBERTS_STRENGTH 40067
#define IDM_PREWITT_X 40068
#define IDM_PREWITT_Y 40069
#define IDM_PREWITT_STRENGTH 40070
#define IDM_SOBEL_X 40071
#define IDM_SOBEL_Y 40072
#define IDM_SOBEL_STRENGTH 40073
#define IDM_YUV_U 40081
#define IDM_YUV_V 40082
#define IDM_RGB_G 40088
#define IDM_YUV_Y 40089
#define IDM_RGB_R 40090
#define IDM_RGB_B 40091
#define IDM_CMY_C 40097
#define IDM_CMY_M 40098
#define IDM_CMY_Y 40099
#define IDM_HSV_H 40103
#define IDM_HSV_S 40104
#define IDM_HSV_V 40105
#define IDM_NOISE_GAUSSIAN 40108
#define IDM_NOISE_IMPULSE 40112
#define IDM_NOISE_SALT_PEPPER 40114
#define IDM_MEDIAN_3X3 40116
#define IDM_BINARIZE 40122
#define IDM_BINARIZE_RANGE 40123
#define IDM_BINARIZE_OTSU 40124
#define IDM_BINARIZE_TRIANGLE 40125
#define IDM_EQUALIZE 40127
#define IDM_HISTOGRAM 40129
#define IDM_GAMMA 40133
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
#define IDM_SPECTRUM 40210
#define IDM_LOWPASS 40211
#define IDM_HIGHPASS 40212
#define IDM_BANDPASS 40213
#define IDM_LABEL 40220
#define IDM_ANALYZE_PARTICLES 40221
#define IDM_PLOT_PROFILE 40222
#define IDM_LEVELS 40230

/* i29-save: ファイル > 上書き保存, the image to its own file. */
#define IDM_FILE_SAVE 40006
