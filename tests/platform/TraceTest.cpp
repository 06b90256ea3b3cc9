#include <gtest/gtest.h>

#include <string>

#include "platform/Trace.h"
#include "support/TempDir.h"

namespace kx {
namespace {

// Without a trace file, records go to standard error unless the fallback discards them; a
// started file takes them either way.
TEST(Trace, FallbackDecidesWhereRecordsWithoutAFileGo) {
    struct Case {
        TraceFallback fallback;
        const char* expectedOnStandardError;
    };
    const Case cases[] = {
        {TraceFallback::kStandardError, "[Tag(7)] seen 42\n"},
        {TraceFallback::kDiscard, ""},
    };
    for (const Case& c : cases) {
        SetTraceFallback(c.fallback);
        testing::internal::CaptureStderr();
        Trace("Tag", 7, "seen %d\n", 42);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expectedOnStandardError);
    }

    test::TempDir dir;
    TraceStart(dir / "trace_sd.txt", "1.05");
    testing::internal::CaptureStderr();
    Trace("Tag", 8, "kept\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(test::ReadFileBytes(dir / "trace_sd.txt"), "Version : 1.05\n[Tag(8)] kept\n");

    TraceStart({}, "");  // no file again
    SetTraceFallback(TraceFallback::kStandardError);
}

}  // namespace
}  // namespace kx
