// The one instance of AppState, zero-initialised as a static.
#include "app/app_state.h"

AppState app;
