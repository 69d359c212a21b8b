#include "cli/system_paper.hpp"

#include <paper.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace kelvo {

namespace {

// The reports are laid out for two papers only: the North American sizes print on Letter, all
// others on A4.
std::string nearestPaper(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view us : {"letter", "legal", "executive", "tabloid", "ledger", "halfletter", "statement", "11x17",
                                "note"})
        if (name == us)
            return "letter";
    return "a4";
}

} // namespace

std::string systemPaper()
{
    paperinit();
    std::string name;
    if (char* chosen = systempapername()) { // PAPERSIZE, else the papersize file
        name = chosen;
        std::free(chosen);
    } else if (const char* builtIn = defaultpapername()) {
        name = builtIn;
    }
    paperdone();
    return nearestPaper(name);
}

} // namespace kelvo
