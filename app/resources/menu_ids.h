/* Ids of the resources; the menu commands' ids are text/menu_ids.h's, which
   the main menu's description (text/main_menu.cpp) and the accelerators of
   app.rc name alike. Included by app.rc, so plain #defines only. */
#pragma once

#define IDR_ACCELERATORS 102
#define IDI_MAIN_ICON 104

#include "text/menu_ids.h"
