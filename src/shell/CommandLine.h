#pragma once
// The program's command line once the device layout options are taken out: the one
// switch "minimize" (the whole remaining line, white space trimmed at both ends,
// ignoring case, must be exactly that word), and the desktop options of this port.
//
// Threads: any.
#include <string>

namespace melodeck {

struct CommandLine {
    bool minimize = false;
    bool help = false;
    bool version = false;    // --version: print the version and end
    bool landscape = false;  // --landscape: start turned
    int scale = 0;           // --scale N: desktop pixels per screen pixel (0: what fits)
};

// False with *error for an unknown option ("--..."); words are the command line.
bool ParseCommandLine(int argc, char** argv, CommandLine* out, std::string* error);
// The "minimize" rule on a whole command line.
bool IsMinimizeSwitch(std::string line);

}  // namespace melodeck
