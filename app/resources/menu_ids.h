/* Ids of the resources and of the menu commands that are not processing
   commands. The processing commands' ids live in the command table
   (commands/command_table.h); the resource script names them in the menu and
   a window test checks that every row of the table stands there with its
   label. Included by app.rc, so plain #defines only. */
#pragma once

#define IDR_MAIN_MENU 101
#define IDI_MAIN_ICON 104

#define IDM_FILE_OPEN 40005
#define IDM_FILE_SAVE_AS 40009
#define IDM_FILE_EXIT 40008
#define IDM_EDIT_SHOW_ORIGINAL 40012
#define IDM_HELP_IMAGE_PROCESSING 40137
#define IDM_HELP_README 40138
#define IDM_HELP_ABOUT 40075
