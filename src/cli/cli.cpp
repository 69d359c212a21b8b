#include "cli/cli.hpp"

#include <ostream>

namespace kelvo::cli {

int run(int, const char* const*, std::ostream&, std::ostream& err)
{
    err << "kelvo-cli: not built yet\n";
    return 2;
}

} // namespace kelvo::cli
