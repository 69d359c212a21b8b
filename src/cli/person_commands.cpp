#include "cli/commands.hpp"

namespace kelvo::cli {

void registerPersonCommands(CLI::App&, std::vector<CCommand>&)
{
    // The publisher commands come with the publisher editor.
}

} // namespace kelvo::cli
