// Rows of the command table for the point operations.
#include "commands/command_table.h"

std::span<const ProcessingCommand> PointCommands() { return {}; }
