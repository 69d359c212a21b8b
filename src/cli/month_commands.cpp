#include "cli/commands.hpp"

namespace kelvo::cli {

void registerMonthCommands(CLI::App&, std::vector<CCommand>&)
{
    // The month cycle's commands come with the month cycle.
}

} // namespace kelvo::cli
