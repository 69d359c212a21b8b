// kelvo-cli: backup, restore, history.
#include "cli/commands.hpp"

namespace kelvo::cli {

void registerBackupCommands(CLI::App& /*app*/, std::vector<CCommand>& /*out*/) {}

} // namespace kelvo::cli
