/*
 * Sorts arguments into options and plain words, then joins the words with single spaces and tests
 * them as one line for the minimize switch.
 */
#include "shell/CommandLine.h"

#include <cstdlib>
#include <cstring>

namespace melodeck {

bool IsMinimizeSwitch(std::string line) {
    const char* blanks = " \t\r\n\v\f";
    const auto first = line.find_first_not_of(blanks);
    // A blank line stops here; otherwise substr would throw on npos.
    if (first == std::string::npos) return false;
    line = line.substr(first, line.find_last_not_of(blanks) - first + 1);
    for (char& c : line) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return line == "minimize";
}

bool ParseCommandLine(int argc, char** argv, CommandLine* out, std::string* error) {
    std::string words;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            out->help = true;
        } else if (!std::strcmp(arg, "--version")) {
            out->version = true;
        } else if (!std::strcmp(arg, "--landscape")) {
            // The value is consumed with its option. A final --scale without a value fails this
            // test and is reported as unknown.
            out->landscape = true;
        } else if (!std::strcmp(arg, "--scale") && i + 1 < argc) {
            out->scale = std::atoi(argv[++i]);
        } else if (arg[0] == '-' && arg[1] == '-') {
            *error = std::string("unknown option ") + arg;
            return false;
        } else {
            // Words are joined before the test, so "minimize now" does not match.
            if (!words.empty()) words += ' ';
            words += arg;
        }
    }
    out->minimize = IsMinimizeSwitch(words);
    return true;
}

}  // namespace melodeck
