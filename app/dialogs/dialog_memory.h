// The values that each operation's dialog was last left with in this session:
// a page writes its controls' states under the operation's word when OK takes
// them, and puts them back when the dialog opens again, so that the second
// gamma of a session starts from the first one. Nothing is kept across
// sessions; on the first use a dialog shows what it always shows.
//
// A control is kept by what the user changes in it: the text of a field, the
// check of a check box or radio button, the choice of a drop-down list.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Keeps the state of the controls ids of dialog under key, in place of what
// was kept there before.
void RememberDialogValues(HWND dialog, std::string_view key, std::initializer_list<int> ids);
// Keeps the given field texts under key (a page that shows the values it
// used rather than the texts that were typed).
void RememberDialogTexts(std::string_view key,
                         const std::vector<std::pair<int, std::wstring>>& texts);
// Puts back what was kept under key into the dialog's controls (a field's
// text through SetDlgItemTextW, so that the page hears of it as of a typed
// one); false, leaving the dialog as it is, when nothing was kept.
bool RecallDialogValues(HWND dialog, std::string_view key);
// Forgets everything (a new session, for the tests).
void ForgetDialogValues();
