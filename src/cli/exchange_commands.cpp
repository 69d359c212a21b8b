// kelvo-cli: export ..., import xml.
#include "cli/commands.hpp"

namespace kelvo::cli {

void registerExchangeCommands(CLI::App& /*app*/, std::vector<CCommand>& /*out*/) {}

} // namespace kelvo::cli
