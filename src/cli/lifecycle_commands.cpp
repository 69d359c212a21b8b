// kelvo-cli: person inactivate|reactivate|move-away|..., history, pioneer, appointment, household, emergency, specneed, student.
#include "cli/commands.hpp"

namespace kelvo::cli {

void registerLifecycleCommands(CLI::App& /*app*/, std::vector<CCommand>& /*out*/) {}

} // namespace kelvo::cli
