// kelvo-cli: attendance set|show|export.
#include "cli/commands.hpp"

namespace kelvo::cli {

void registerAttendanceCommands(CLI::App& /*app*/, std::vector<CCommand>& /*out*/) {}

} // namespace kelvo::cli
