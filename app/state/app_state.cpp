// The one instance of AppState, zero-initialised as a static.
#include "app/state/app_state.h"

AppState app;
