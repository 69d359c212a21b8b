#pragma once
// kelvo-cli run in-process, as the command line runs it: exit status, standard output and error.
#include "cli/cli.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo::test {

struct CliRun {
    int status = 0;
    std::string out, err;
    nlohmann::json json() const { return nlohmann::json::parse(out); }
};

// kelvo-cli ARGS...
inline CliRun runCli(std::vector<std::string> args)
{
    args.insert(args.begin(), "kelvo-cli");
    std::vector<const char*> argv;
    for (auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = kelvo::cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// kelvo-cli --data DIR --today TODAY ARGS...
inline CliRun runCliOn(const std::filesystem::path& dir, const std::string& today, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--data", dir.string(), "--today", today});
    return runCli(std::move(args));
}

} // namespace kelvo::test
