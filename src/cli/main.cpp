/*
 * Passes the arguments and standard streams to the command runner; its result becomes the exit
 * status.
 */
#include "cli/cli.hpp"

#include <iostream>

int main(int argc, char** argv)
{
    return kelvo::cli::run(argc, argv, std::cout, std::cerr);
}
