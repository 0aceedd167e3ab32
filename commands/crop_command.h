// Crop: the image becomes one rectangle of it. Its row of the command table
// (CropCommands(), id 40180, "crop=X,Y,W,H") keeps the rectangle in
// CommandArgs::extra; the window makes those arguments from the selection.
#pragma once

#include "commands/command_table.h"
#include "image/pixel_rect.h"

// The arguments of a crop to rect, and the rectangle of a crop's arguments.
CommandArgs CropArgs(const PixelRect& rect);
PixelRect CropRect(const CommandArgs& args);

const ProcessingCommand& CropCommand();
