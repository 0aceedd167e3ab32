// The dialog of the frequency filters (resource 130): the radius, or the two
// radii of a band-pass, the type and Butterworth's order. A page of the
// dialog frame (dialog_frame.h).
#pragma once

#include <windows.h>

#include "commands/command_table.h"

// Opens dialog 130 over owner for command's row (lowpass, highpass or
// bandpass); on OK (true) args holds exactly what the row's word with the
// dialog's values gives (the row's parseValues). A value out of range is
// refused with a warning while the dialog stays open. The values taken are
// offered again the next time in this session, per filter.
bool RunFrequencyDialog(HINSTANCE instance, HWND owner, const ProcessingCommand& command,
                        CommandArgs& args);

// Offers the defaults again, as at the start of a session.
void ForgetFrequencyDialogValues();
