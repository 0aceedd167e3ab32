// Rows of the command table for the 3 x 3 filters.
#include "commands/command_table.h"

std::span<const ProcessingCommand> FilterCommands() { return {}; }
