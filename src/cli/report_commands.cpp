// kelvo-cli: report KIND, summary quick|year.
#include "cli/commands.hpp"

namespace kelvo::cli {

void registerReportCommands(CLI::App& /*app*/, std::vector<CCommand>& /*out*/) {}

} // namespace kelvo::cli
