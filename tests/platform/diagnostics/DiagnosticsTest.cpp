/*
 * Checks the text that the diagnostic calls write to stderr, by capturing the stream around each
 * call. Reports must end in a single line feed, repeated conditions must appear once, and traces
 * must follow the MELODECK_DEBUG environment variable.
 */
#include "platform/diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace melodeck {
namespace {

TEST(Diagnostics, EveryReportEndsWithExactlyOneLineEnd) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"plain", "plain\n"},
        {"unix\n", "unix\n"},
        {"windows\r\n", "windows\n"},
        {"two\n\n", "two\n"},
        {"first\n  second", "first\n  second\n"},
        {"", "\n"},
    };
    for (const auto& c : cases) {
        // Reading the captured text also ends the capture, so each case starts its own.
        testing::internal::CaptureStderr();
        diag::Report("%s", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written) << c.text;
    }
}

TEST(Diagnostics, ALastingConditionIsReportedOncePerText) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(diag::ReportOnce("cannot open %s", "a"));
    EXPECT_FALSE(diag::ReportOnce("cannot open %s", "a"));
    EXPECT_TRUE(diag::ReportOnce("cannot open %s", "b"));
    // The comparison uses the finished line, not the format string: "cannot open %s" with "a"
    // equals this literal once its line end is normalised.
    EXPECT_FALSE(diag::ReportOnce("cannot open a\n"));  // the same line
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot open a\ncannot open b\n");
}

TEST(Diagnostics, TracesAreWrittenOnlyWhileDebugIsOn) {
    const char* debug = std::getenv("MELODECK_DEBUG");
    // Unset, empty and "0" mean off; any other value means on. The expectation follows the
    // environment, so the test holds either way.
    const bool on = debug && *debug && std::strcmp(debug, "0") != 0;
    EXPECT_EQ(diag::TraceEnabled(), on);
    testing::internal::CaptureStderr();
    diag::Trace("Diagnostics: %d", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), on ? "Diagnostics: 42\n" : "");
}

}  // namespace
}  // namespace melodeck
