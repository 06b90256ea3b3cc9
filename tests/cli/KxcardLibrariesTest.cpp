#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

// The shared libraries a kxcard run loaded, from the dynamic linker's own trace (which also
// lists what is loaded later with dlopen, and follows the program kxcard hands a command to).
std::string LoadedLibraries(const std::vector<std::string>& words) {
    test::TempDir trace;
    auto result =
        test::RunProcess(test::KxcardPath(), words,
                         {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", (trace / "ld").string()}});
    EXPECT_NE(result.exitCode, -1) << words.front();
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(trace.path()))
        loaded += test::ReadFileBytes(entry.path());
    return loaded;
}

TEST(KxcardLibraries, CommandsThatDoNotDecodeLoadNeitherFfmpegNorLibcrypto) {
    test::TempDir dir;
    const std::string recording = (dir / "20190412_153010_NF.mp4").string();
    test::WriteFileBytes(recording, std::string(64, 'x'));
    const std::string image = (dir / "card.img").string();
    test::WriteFileBytes(image, std::string(4096, '\0'));
    const std::vector<std::vector<std::string>> commands = {
        {"version"},         {"text", "map_not_connected", "2"},
        {"info", recording}, {"scan", dir.path().string()},
        {"format", image},   {"gps", recording},
    };
    for (const auto& words : commands) {
        const std::string loaded = LoadedLibraries(words);
        EXPECT_NE(loaded.find("libc.so"), std::string::npos) << words.front() << ": no trace";
        for (const char* library : {"libavcodec", "libavformat", "libcrypto"})
            EXPECT_EQ(loaded.find(library), std::string::npos)
                << words.front() << " loads " << library;
    }
    // The commands that need them still get them, from their helper programs.
    EXPECT_NE(LoadedLibraries({"password", "encode", "x"}).find("libcrypto"), std::string::npos);
    EXPECT_NE(LoadedLibraries({"play", recording, "--fast"}).find("libavcodec"), std::string::npos);
}

}  // namespace
}  // namespace kx
