// kelvo-cli: collect build|import, import csv.
#include "cli/commands.hpp"

namespace kelvo::cli {

void registerCollectCommands(CLI::App& /*app*/, std::vector<CCommand>& /*out*/) {}

} // namespace kelvo::cli
