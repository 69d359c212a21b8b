#pragma once
#include <iosfwd>

namespace kelvo::cli {

// Runs kelvo-cli: JSON on out, errors on err. Returns the exit status (0 ok, 1 usage, 2 error).
int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace kelvo::cli
