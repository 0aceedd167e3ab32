// The captions and control texts of the dialog templates, by text id: the
// frame sets them at WM_INITDIALOG in the current language, so that the
// templates' own (Japanese) texts are only their look in the resource editor.
#pragma once

#include <windows.h>

#include <span>

#include "text/text.h"

struct DialogControlText {
    int controlId;  // 0: the dialog's caption
    TextId text;
};

// The texts of the template templateId; empty for a template without any.
std::span<const DialogControlText> DialogTexts(int templateId);

// Sets them on dialog (a control the template lacks is passed over).
void ApplyDialogTexts(HWND dialog, int templateId);
