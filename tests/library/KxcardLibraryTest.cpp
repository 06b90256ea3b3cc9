/*
 * Runs the kxcard command-line program as a child process on temporary folders of made-up
 * recordings, then checks its exit code, its standard error and the exact JSON lines it prints.
 * Each test writes its files first. It then calls RunProcess with a subcommand (scan, drives,
 * daymap, cards, copy or delete) and that subcommand's words, and compares the output split into
 * lines. The two helpers below put folder listings and output lines in a stable form, so they can
 * be compared directly with the expected vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "LibraryFixtures.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Lists the plain names in a folder. They are sorted because directory_iterator yields entries in
// no set order, and the tests use this to check what a delete left behind.
std::vector<std::string> FileNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Splits output with getline, which drops the final newline rather than yielding an empty last
// element, so each printed JSON object becomes exactly one element.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Six files are written but five are listed. The name with month 13 is rejected, while the empty
// midnight file and the ML file holding only the text broken are kept. Lines come newest day first
// and, within a day, latest time first. The two recordings at 15:30:10 come NF before NR, even
// though the NF file has a capital extension. The last line counts the recordings and gives each
// date once, oldest first.
TEST(KxcardLibrary, ScanListsInOrderWithTheDateArray) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "20190412_153010_NR.mp4", test::Mp4File(1000, 64000));
    test::WriteFileBytes(dir / "20190412_153010_NF.MP4", test::Mp4File(1000, 500));
    test::WriteFileBytes(dir / "20190412_120000_ML.mp4", "broken");
    test::WriteFileBytes(dir / "evt_0001F_20190411_153011_E.avi", test::AviFile(40000, 250));
    test::WriteFileBytes(dir / "20190412_000000_NF.mp4", "");  // midnight: listed
    test::WriteFileBytes(dir / "20191345_120000_NF.mp4", "");  // month 13: not a recording

    test::ProcessResult result =
        test::RunProcess(kx::test::KxcardPath(), {"scan", dir.path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        Lines(result.out),
        (std::vector<std::string>{
            R"({"name":"20190412_153010_NF","scheme":0,"kind":0,"base":0,"camera":0,"level":1,"date":20190412,"time":153010,"display":"20190412_153010_NF"})",
            R"({"name":"20190412_153010_NR","scheme":0,"kind":4,"base":0,"camera":1,"level":1,"date":20190412,"time":153010,"display":"20190412_153010_NR"})",
            R"({"name":"20190412_120000_ML","scheme":0,"kind":54,"base":3,"camera":-1,"level":4,"date":20190412,"time":120000,"display":"20190412_120000_ML"})",
            R"({"name":"20190412_000000_NF","scheme":0,"kind":0,"base":0,"camera":0,"level":1,"date":20190412,"time":0,"display":"20190412_000000_NF"})",
            R"({"name":"evt_0001F_20190411_153011_E","scheme":1,"kind":1,"base":1,"camera":0,"level":2,"date":20190411,"time":153011,"display":"20190411_153011_E"})",
            R"({"count":5,"dates":[20190411,20190412]})"}));

    // --probe appends a duration and a span to each line. The durations seen equal Mp4File's
    // second argument divided by its first, so 64000 over 1000 gives 64, and the broken and empty
    // files give 0. The 64-second NR starting at 15:30:10 runs into 15:31 and has span 2; every
    // other line has span 1.
    test::ProcessResult probed =
        test::RunProcess(kx::test::KxcardPath(), {"scan", dir.path().string(), "--probe"});
    ASSERT_EQ(probed.exitCode, 0);
    std::vector<std::string> lines = Lines(probed.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find(R"("duration":1,"span":1})"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("duration":64,"span":2})"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("duration":0,"span":1})"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(R"("duration":0,"span":1})"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find(R"("duration":10,"span":1})"), std::string::npos) << lines[4];
}

// Drives from the recordings' names and probed lengths: a card root stands for its record
// folder; an event beside the normal recordings joins the drive; a broken file breaks it.
TEST(KxcardLibrary, DrivesJoinConsecutiveRecordingsOfEachCamera) {
    test::TempDir dir;
    const fs::path record = dir / "KX-TMQ4" / "Record";
    fs::create_directories(record);
    test::WriteFileBytes(record / "20261209_235900_NF.mp4", test::Mp4File(1000, 60000));
    test::WriteFileBytes(record / "20261210_000000_NF.mp4", test::Mp4File(1000, 60000));
    test::WriteFileBytes(record / "20261210_000030_EF.mp4", test::Mp4File(1000, 45000));
    test::WriteFileBytes(record / "20261210_000200_NF.mp4", "broken");
    test::WriteFileBytes(record / "20261210_000300_NF.mp4", test::Mp4File(1000, 60000));
    test::WriteFileBytes(record / "20261210_000000_NR.mp4", test::Mp4File(1000, 60000));
    // The first front drive runs as follows. 23:59:00 plus 60 s ends at 00:00:00, where the next
    // NF starts, and that NF ends at 00:01:00. The EF starting at 00:00:30 lasts 45 s and ends at
    // 00:01:15, which is the drive's end, giving 60+60+15 = 135 seconds across midnight. The
    // broken 00:02:00 file splits the drives, so the 00:03:00 NF stands alone. The NR forms the
    // rear camera's own drive.
    test::ProcessResult result =
        test::RunProcess(kx::test::KxcardPath(), {"drives", dir.path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        Lines(result.out),
        (std::vector<std::string>{
            R"({"camera":"front","start":"20261209_235900","end":"20261210_000115","seconds":135,"recordings":["20261209_235900_NF","20261210_000000_NF","20261210_000030_EF"]})",
            R"({"camera":"front","start":"20261210_000300","end":"20261210_000400","seconds":60,"recordings":["20261210_000300_NF"]})",
            R"({"camera":"rear","start":"20261210_000000","end":"20261210_000100","seconds":60,"recordings":["20261210_000000_NR"]})"}));
    // drives on a path that does not exist must exit with 1.
    EXPECT_EQ(
        test::RunProcess(kx::test::KxcardPath(), {"drives", (dir / "none").string()}).exitCode, 1);
}

TEST(KxcardLibrary, DayMapFillsEveryHour) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "20190412_105930_EF.mp4", test::Mp4File(1000, 60000));
    test::ProcessResult result =
        test::RunProcess(kx::test::KxcardPath(), {"daymap", dir.path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A 60-second recording at 10:59:30 reaches 11:00:30. Hour 10 therefore has 2 only in minute
    // 59, and hour 11 has 2 only in minute 0, with 60 cells each. expected11 starts with the 2 and
    // then appends 59 zeros, and no other hour appears.
    std::string expected10 = "[", expected11 = "[2";
    for (int minute = 0; minute < 60; ++minute) {
        if (minute) expected10 += ',';
        expected10 += minute == 59 ? '2' : '0';
        if (minute) expected11 += ",0";
    }
    expected10 += ']';
    expected11 += ']';
    EXPECT_EQ(Lines(result.out),
              std::vector<std::string>{
                  R"({"date":20190412,"first":0,"hours":{"10":{"level":2,"first":0,"minutes":)" +
                  expected10 + R"(},"11":{"level":2,"first":0,"minutes":)" + expected11 + "}}}"});
}

TEST(KxcardLibrary, CardsFromFolderVolumes) {
    test::TempDir dir;
    fs::create_directories(dir / "stick");
    fs::create_directories(dir / "card" / "KX-TMQ4" / "Record");
    // KX_VOLUMES lists volume roots separated by colons. Only the root holding KX-TMQ4/Record is
    // reported as a card, with its last folder name as letter, and it becomes the selected card
    // whose Record folder is given.
    const std::string volumes = (dir / "stick").string() + ":" + (dir / "card").string();
    test::ProcessResult result =
        test::RunProcess(kx::test::KxcardPath(), {"cards"}, {{"KX_VOLUMES", volumes}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, R"({"cards":[{"root":")" + (dir / "card").string() +
                              R"(","form":0,"letter":"card"}],"selected":")" +
                              (dir / "card").string() + R"(","record_folder":")" +
                              (dir / "card" / "KX-TMQ4" / "Record").string() + "\"}\n");

    // Here the volumes come from the command line and none of them is a card, so selected is null
    // and record_folder is taken from the filepath key of setup.ini in the settings folder.
    fs::create_directories(dir / "settings");
    test::WriteFileBytes(dir / "settings" / "setup.ini", "[setup]\nfilepath=/home/me/clips\n");
    test::ProcessResult none =
        test::RunProcess(kx::test::KxcardPath(), {"cards", "--volumes", (dir / "stick").string(),
                                                  "--settings-dir", (dir / "settings").string()});
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, R"({"cards":[],"selected":null,"record_folder":"/home/me/clips"})"
                        "\n");

    // No card and no folder set: no folder is made up (a home's Videos/Videos need not exist).
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"cards", "--volumes", (dir / "stick").string(), "--settings-dir",
                                   (dir / "stick").string()},
          std::vector<std::string>{"cards", "--volumes", (dir / "stick").string()}}) {
        // Neither word list leaves a setup.ini to read. The first points the settings folder at
        // the empty stick folder, and the second gives no settings folder with HOME pointing
        // there. record_folder must then be null in both cases.
        test::ProcessResult unset =
            test::RunProcess(kx::test::KxcardPath(), words, {{"HOME", (dir / "stick").string()}});
        ASSERT_EQ(unset.exitCode, 0) << unset.err;
        EXPECT_EQ(unset.out, R"({"cards":[],"selected":null,"record_folder":null})"
                             "\n");
    }
}

// A file that cannot be copied is named in the message with its reason.
TEST(KxcardLibrary, ACopyThatFailsNamesTheFile) {
    test::TempDir record, destination;
    for (const char* name : {"20190412_153010_N.gps", "20190412_153010_NF.mp4"})
        test::WriteFileBytes(record / name, name);
    // A non-empty folder sits at the path where the mp4 copy would go, so copying that file fails
    // and the command exits with 1.
    fs::create_directories(destination / "20190412_153010_NF.mp4" / "in the way");
    test::ProcessResult copied = test::RunProcess(
        kx::test::KxcardPath(),
        {"copy", record.path().string(), "20190412_153010_NF", destination.path().string()});
    EXPECT_EQ(copied.exitCode, 1);
    EXPECT_TRUE(copied.err.starts_with("kxcard: cannot copy " +
                                       (destination / "20190412_153010_NF.mp4").string() + ": "))
        << copied.err;
}

TEST(KxcardLibrary, CopyAndDeleteFileSets) {
    test::TempDir record, destination;
    for (const char* name : {"20190412_153010_N.gps", "20190412_153010_NF.mp4",
                             "20190412_153010_NR.mp4", "20190412_153010_NF.thm"})
        test::WriteFileBytes(record / name, name);
    // Copying the NF row brings the shared .gps, its own .thm and its .mp4, in that order. The NR
    // file is not part of the set, and no .3gf exists, so none is listed.
    test::ProcessResult copied = test::RunProcess(
        kx::test::KxcardPath(),
        {"copy", record.path().string(), "20190412_153010_NF", destination.path().string()});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    const std::string to = destination.path().string() + "/";
    EXPECT_EQ(copied.out, R"({"done":["20190412_153010_NF"],"files":[")" + to +
                              R"(20190412_153010_N.gps",")" + to + R"(20190412_153010_NF.thm",")" +
                              to +
                              R"(20190412_153010_NF.mp4"],"replaced":[],"failed":[]})"
                              "\n");
    EXPECT_EQ(test::ReadFileBytes(destination / "20190412_153010_NF.mp4"),
              "20190412_153010_NF.mp4");

    // Both rows are named, so the shared .gps goes as well. It is listed after the NF .thm and
    // .mp4 and before NR.mp4, and the folder ends empty with remaining 0.
    test::ProcessResult deleted = test::RunProcess(
        kx::test::KxcardPath(),
        {"delete", record.path().string(), "20190412_153010_NF", "20190412_153010_NR"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    const std::string from = record.path().string() + "/";
    EXPECT_EQ(deleted.out,
              R"({"done":["20190412_153010_NF","20190412_153010_NR"],"files":[")" + from +
                  R"(20190412_153010_NF.thm",")" + from + R"(20190412_153010_NF.mp4",")" + from +
                  R"(20190412_153010_N.gps",")" + from +
                  R"(20190412_153010_NR.mp4"],"failed":[],"not_found":[],"remaining":0})"
                  "\n");
    EXPECT_TRUE(fs::is_empty(record.path()));
}

// A card's root stands for its record folder; names come with or without their extension and
// in any order; the summary lists each day once.
TEST(KxcardLibrary, CommandsTakeCardsAndNamesAsTheUserGivesThem) {
    test::TempDir card, destination;
    const fs::path record = card / "KX-TMQ4" / "Record";
    fs::create_directories(record);
    for (const char* name :
         {"20190410_100000_NF.mp4", "20190412_153010_NF.mp4", "20190411_100000_NF.mp4",
          "20190412_100000_NF.mp4", "20190410_090000_NF.mp4"})
        test::WriteFileBytes(record / name, name);
    const std::string root = card.path().string();

    // The five files span three days, with two recordings on each of two days. The summary gives
    // each day once, and daymap prints one line per day.
    test::ProcessResult summary =
        test::RunProcess(kx::test::KxcardPath(), {"scan", root, "--summary"});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_EQ(summary.out, R"({"count":5,"dates":[20190410,20190411,20190412]})"
                           "\n");
    test::ProcessResult days = test::RunProcess(kx::test::KxcardPath(), {"daymap", root});
    EXPECT_EQ(Lines(days.out).size(), 3u) << days.out;

    // The name is given with its .mp4 extension and is still found under the card's root.
    test::ProcessResult copied =
        test::RunProcess(kx::test::KxcardPath(),
                         {"copy", root, "20190412_153010_NF.mp4", destination.path().string()});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_TRUE(fs::exists(destination / "20190412_153010_NF.mp4"));

    // Three of the five are deleted. One is given with a capital .MP4, and they are named in an
    // order unlike the folder's. None is reported missing, and two remain.
    test::ProcessResult deleted = test::RunProcess(
        kx::test::KxcardPath(),
        {"delete", root, "20190410_090000_NF.MP4", "20190412_153010_NF", "20190411_100000_NF"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_NE(deleted.out.find(R"("not_found":[],"remaining":2})"), std::string::npos)
        << deleted.out;
    EXPECT_EQ(FileNamesIn(record),
              (std::vector<std::string>{"20190410_100000_NF.mp4", "20190412_100000_NF.mp4"}));
}

TEST(KxcardLibrary, NamesThatAreNotUtf8PrintAsValidJson) {
    // A destination folder named in Latin-1 ("d\xE9p\xF4t"), as an old card may hold.
    test::TempDir record, parent;
    const fs::path destination = parent / "d\xE9p\xF4t";
    fs::create_directory(destination);
    test::WriteFileBytes(record / "20190412_153010_NF.mp4", "front");
    test::ProcessResult copied = test::RunProcess(
        kx::test::KxcardPath(),
        {"copy", record.path().string(), "20190412_153010_NF", destination.string()});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_EQ(test::ReadFileBytes(destination / "20190412_153010_NF.mp4"), "front");
    // The copy used the raw bytes of the folder name. In the printed path, each byte that is not
    // valid UTF-8 appears as the same three-byte sequence, which is why the line parses.
    const nlohmann::json line = nlohmann::json::parse(copied.out);  // throws on bytes not UTF-8
    ASSERT_EQ(line["files"].size(), 1u);
    EXPECT_EQ(line["files"][0],
              parent.path().string() + "/d\xEF\xBF\xBDp\xEF\xBF\xBDt/20190412_153010_NF.mp4");
}

TEST(KxcardLibrary, BadArgumentsAndMissingFoldersFail) {
    test::TempDir dir;
    const std::string missing = (dir / "missing").string();
    // Every word list here must give a nonzero exit and a message on stderr. The cases are: a scan
    // with no folder, a folder that does not exist, an unknown option, a copy without a
    // destination or to a missing one, a copy or delete of a recording the empty folder lacks, a
    // delete with no names, and cards with an extra word.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"scan"},
             {"scan", missing},
             {"scan", dir.path().string(), "--bogus"},
             {"daymap", missing},
             {"copy", dir.path().string(), "X"},
             {"copy", dir.path().string(), "X", missing},
             {"copy", dir.path().string(), "20190412_153010_NF", dir.path().string()},
             {"delete", dir.path().string()},
             {"delete", dir.path().string(), "20190412_153010_NF"},
             {"cards", "extra"}}) {
        test::ProcessResult result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_NE(result.exitCode, 0) << words[0];
        EXPECT_FALSE(result.err.empty()) << words[0];
    }
}

}  // namespace
}  // namespace kx
