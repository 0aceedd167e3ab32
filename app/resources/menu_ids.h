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
