/*
 * Passes the process's arguments, without the program name, and standard streams to RunRegCommand.
 */
#include <iostream>
#include <string>
#include <vector>

#include "RegCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return melodeck::RunRegCommand(args, std::cin, std::cout, std::cerr);
}
