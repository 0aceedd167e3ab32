// Joins the families of command rows into the one table and looks rows up.
#include "commands/command_table.h"

#include <vector>

namespace {

std::vector<ProcessingCommand> JoinFamilies() {
    std::vector<ProcessingCommand> all;
    for (auto family : {PointCommands(), AutoThresholdCommands(), FilterCommands(),
                        LargeFilterCommands(), GeometryCommands()})
        all.insert(all.end(), family.begin(), family.end());
    return all;
}

}  // namespace

std::span<const ProcessingCommand> ProcessingCommands() {
    static const std::vector<ProcessingCommand> table = JoinFamilies();
    return table;
}

const ProcessingCommand* FindCommandById(int id) {
    for (const ProcessingCommand& command : ProcessingCommands())
        if (command.id == id) return &command;
    return nullptr;
}

const ProcessingCommand* FindCommandByName(std::string_view batchName) {
    for (const ProcessingCommand& command : ProcessingCommands())
        if (batchName == command.batchName) return &command;
    return nullptr;
}

int EnabledSlotCount(const ProcessingCommand& command) {
    int count = 0;
    for (const ParamSlotSpec& slot : command.slots) count += slot.enabled ? 1 : 0;
    return count;
}

void RunCommand(const ProcessingCommand& command, ImageRecord& image, const CommandArgs& args,
                const WorkContext& work) {
    command.run(image, args, work);
}
