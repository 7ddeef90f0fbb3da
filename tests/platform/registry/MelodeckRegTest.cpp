// melodeck-reg run as a separate process: one script of commands over one registry
// folder, each with its exit code and what it must print.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "RegistryFixture.h"

namespace melodeck {
namespace {

using test::ChildProcess;
using test::RegistryFixture;
using MelodeckRegTest = RegistryFixture;

// A macro rather than a constant, so that the compiler can join it to a neighbouring literal, as
// INFO "\\sub" does in the script. It uses the short root name, while the expected output spells
// HKEY_LOCAL_MACHINE, so the queries check that expansion as well.
#define INFO "HKLM\\Software\\Velmor\\Melodeck\\information"

// An empty out or err matches whatever was printed, because find("") returns 0. It means that
// nothing is expected of that stream, not that the stream must be silent.
struct Step {
    std::vector<std::string> args;
    // The script expects 0 for success, 1 when a key or value is missing, a change is not
    // confirmed or a root would be deleted, and 2 for arguments that cannot be used.
    int exitCode;
    std::string out;  // must occur in stdout
    std::string err;  // must occur in stderr
};

constexpr char kMissing[] = "unable to find the specified registry key or value";

// The order of the rows matters, since each one works on the registry that the rows above it left.
// The listing of the whole key, for example, expects command directly followed by status, which
// holds because those two were added first. 4294967296 is 2^32, one more than a REG_DWORD can
// hold, so it is refused, while the same number as 0x100000000 is accepted for REG_QWORD. The data
// abc is refused because three hex digits do not make whole bytes.
const Step kScript[] = {
    {{"add", INFO, "/v", "command", "/t", "REG_DWORD", "/d", "3", "/f"}, 0, "completed", ""},
    {{"add", INFO, "/V", "status", "/T", "reg_dword", "/D", "0x7", "/F"}, 0, "", ""},
    {{"query", INFO, "/v", "status"},
     0,
     "\nHKEY_LOCAL_MACHINE\\Software\\Velmor\\Melodeck\\information\n    status    REG_DWORD    "
     "0x7\n",
     ""},
    {{"add", INFO, "/v", "title", "/d", "S\xC3\xBC\"ng \\ x", "/f"}, 0, "", ""},
    {{"query", INFO, "/v", "TITLE"}, 0, "    TITLE    REG_SZ    S\xC3\xBC\"ng \\ x\n", ""},
    {{"add", INFO, "/v", "blob", "/t", "REG_BINARY", "/d", "00ff10", "/f"}, 0, "", ""},
    {{"query", INFO, "/v", "blob"}, 0, "    blob    REG_BINARY    00FF10\n", ""},
    {{"add", INFO, "/ve", "/d", "def", "/f"}, 0, "", ""},
    {{"query", INFO, "/ve"}, 0, "    (Default)    REG_SZ    def\n", ""},
    {{"add", INFO, "/v", "multi", "/t", "REG_MULTI_SZ", "/d", "a\\0b", "/f"}, 0, "", ""},
    {{"query", INFO, "/v", "multi"}, 0, "    multi    REG_MULTI_SZ    a\\0b\n", ""},
    {{"add", INFO, "/v", "q", "/t", "REG_QWORD", "/d", "0x100000000", "/f"}, 0, "", ""},
    {{"query", INFO, "/v", "q"}, 0, "    q    REG_QWORD    0x100000000\n", ""},
    {{"add", INFO, "/v", "big", "/t", "REG_DWORD", "/d", "4294967296", "/f"},
     2,
     "",
     "not a number"},
    {{"add", INFO, "/v", "x", "/t", "REG_FOO", "/f"}, 2, "", "unknown type"},
    {{"add", INFO, "/v", "x", "/t", "REG_BINARY", "/d", "abc", "/f"}, 2, "", "even number"},
    // Without /f an existing value needs a yes; stdin is empty, so nothing changes.
    {{"add", INFO, "/v", "command", "/t", "REG_DWORD", "/d", "4"}, 1, "cancelled", ""},
    {{"query", INFO, "/v", "command"}, 0, "    command    REG_DWORD    0x3\n", ""},
    {{"add", INFO "\\sub", "/f"}, 0, "", ""},
    {{"query", "hklm\\software\\velmor\\melodeck\\information"},
     0,
     "    command    REG_DWORD    0x3\n    status    REG_DWORD    0x7\n",
     ""},
    {{"query", INFO},
     0,
     "\n\nHKEY_LOCAL_MACHINE\\Software\\Velmor\\Melodeck\\information\\sub\n",
     ""},
    {{"query", "HKLM\\Software", "/s"}, 0, "information\n    command    REG_DWORD    0x3\n", ""},
    {{"query", "HKCU\\Nothing"}, 1, "", kMissing},
    {{"query", INFO, "/v", "nope"},
     1,
     "",
     "value: HKEY_LOCAL_MACHINE\\Software\\Velmor\\Melodeck\\information /v nope.\n"},
    {{"query", "HKEY_CLASSES_ROOT"}, 0, "HKEY_CLASSES_ROOT\n", ""},
    {{"delete", INFO, "/v", "status", "/f"}, 0, "completed", ""},
    {{"query", INFO, "/v", "status"}, 1, "", kMissing},
    {{"delete", INFO, "/v", "status", "/f"}, 1, "", kMissing},
    {{"delete", "HKLM\\No\\Key", "/f"}, 1, "", kMissing},
    {{"delete", INFO}, 1, "cancelled", ""},
    {{"query", INFO, "/v", "command"}, 0, "0x3", ""},
    {{"delete", INFO "\\sub", "/va", "/f"}, 0, "", ""},
    {{"delete", "HKLM\\Software\\Velmor\\Melodeck", "/f"}, 0, "completed", ""},
    {{"query", INFO}, 1, "", kMissing},
    {{"delete", "HKLM", "/f"}, 1, "", "root"},
    // Bad arguments.
    {{}, 2, "", "Usage:"},
    {{"frob", "HKLM\\x"}, 2, "", "Usage:"},
    {{"query"}, 2, "", "Usage:"},
    {{"query", "HKXX\\Software"}, 2, "", "HKLM"},
    {{"add", "HKLM\\x", "/q"}, 2, "", "unexpected argument"},
    {{"add", "HKLM\\x", "/v"}, 2, "", "Usage:"},
    {{"delete", "HKLM\\x", "/v", "a", "/va"}, 2, "", "Usage:"},
    {{"/?"}, 0, "Usage:", ""},
};

// Every step is a new process, so nothing but the files under ConfigHome() carries state from one
// step to the next. The fixture's own reg takes no part in the checks.
TEST_F(MelodeckRegTest, ScriptOfCommands) {
    for (const auto& step : kScript) {
        std::string line;
        for (const auto& a : step.args) line += a + " ";
        // All steps fail at the same source lines, so the trace with the joined arguments is what
        // tells which command went wrong.
        SCOPED_TRACE(line);
        ChildProcess tool(MELODECK_REG_TOOL, step.args, ConfigHome());
        ASSERT_TRUE(tool.started());
        // The tool is waited for before its output is searched, and before the next step starts on
        // the same files.
        EXPECT_EQ(tool.Wait(), step.exitCode) << tool.Stdout() << tool.Stderr();
        EXPECT_NE(tool.Stdout().find(step.out), std::string::npos) << tool.Stdout();
        EXPECT_NE(tool.Stderr().find(step.err), std::string::npos) << tool.Stderr();
    }
}

// Here the tool writes and the fixture's reg reads. That object was configured before the tool
// ran, so it has to pick up a file that another process wrote in the meantime. No /t is given, and
// QueryString succeeds only if the tool chose a string type.
TEST_F(MelodeckRegTest, WhatTheToolWritesIsWhatTheProgramReads) {
    ChildProcess add(
        MELODECK_REG_TOOL,
        {"add", "HKCU\\Software\\Test", "/v", "Text", "/d", "tab\there \xE2\x99\xAA", "/f"},
        ConfigHome());
    ASSERT_EQ(add.Wait(), 0) << add.Stderr();
    std::u16string text;
    ASSERT_TRUE(reg.QueryString(RegRoot::CurrentUser, u"\\software\\test", u"text", &text));
    // The bytes E2 99 AA in the argument are the UTF-8 form of U+266A, so this checks the
    // conversion on the way in as well as the tab surviving the file.
    EXPECT_EQ(text, u"tab\there \u266A");
}

}  // namespace
}  // namespace melodeck
