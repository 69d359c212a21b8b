// kelvo-cli: export report|contacts|emergency|card-headers|summary.
#include "cli/commands.hpp"

namespace kelvo::cli {

void registerExportCommands(CLI::App& /*app*/, std::vector<CCommand>& /*out*/) {}

} // namespace kelvo::cli
