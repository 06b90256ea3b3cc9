/*
 * Checks FindDrives, which joins each camera's recordings into drives of back-to-back pieces, and
 * the RecordingClock pair that turns a name's date and time into clock seconds and back. Each
 * table row becomes a DriveRecording through Recording, and Describe prints the drives as text so
 * that a whole case compares as one string. A piece holds a recording's name, the second where its
 * use begins inside that recording, and how many seconds are used. Drive::PiecesIn cuts the pieces
 * to a clock range, and recordings() lists the names the drive uses.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "library/Drives.h"
#include "library/RecordingName.h"

namespace kx {
namespace {

// A recording for the table: kind code (front 0-3, rear 4-7), name's date and time, length.
struct Made {
    const char* name;
    std::uint8_t code;
    std::int32_t date, time, seconds;
    int scheme = kSchemeMp4;
};

// The clock value is dereferenced unchecked, so every table row must carry a valid date and time.
DriveRecording Recording(const Made& made) {
    DriveRecording recording;
    recording.name = made.name;
    recording.scheme = made.scheme;
    recording.kindCode = made.code;
    recording.start = *RecordingClock(made.date, made.time);
    recording.seconds = made.seconds;
    return recording;
}

// "F 20261209_080000+180: a@0+60 b@0+60 ..." for each drive, one per line.
std::string Describe(const std::vector<Drive>& drives) {
    std::ostringstream out;
    for (const Drive& drive : drives) {
        // Camera 0 prints as F and any other as R; seconds() is the drive's whole length.
        out << (drive.camera == 0 ? "F " : "R ") << RecordingClockText(drive.start) << "+"
            << drive.seconds() << ":";
        for (const DrivePiece& piece : drive.pieces)
            out << " " << piece.name << "@" << piece.offset << "+" << piece.seconds;
        out << "\n";
    }
    return out.str();
}

// The codes are named as in the case texts: normal, event, parking and manual on the front, then
// normal and event on the rear.
constexpr std::uint8_t N = 0, E = 1, P = 2, M = 3, RN = 4, RE = 5;

TEST(Drives, ConsecutiveRecordingsOfACameraFormOneDrive) {
    struct Case {
        const char* what;
        std::vector<Made> recordings;
        const char* drives;
    };
    // Traces: a gap of 2 s after a ends at 08:01:00 keeps b, and the drive runs to 08:02:02 for
    // 122 s; c begins 3 s after that and opens a new drive. An event wholly inside normal
    // recordings adds no piece, while one that runs 20 s past a adds e from 10 s in, lasting 20 s.
    // A length of 0 ends the drive and is left out, parking recordings each form their own drive,
    // and front drives print before rear ones.
    const Case cases[] = {
        {"three in a row",
         {{"a", N, 20261209, 80000, 60},
          {"b", N, 20261209, 80100, 60},
          {"c", N, 20261209, 80200, 60}},
         "F 20261209_080000+180: a@0+60 b@0+60 c@0+60\n"},
        {"a gap of 2 s joins, one of 3 s does not",
         {{"a", N, 20261209, 80000, 60},
          {"b", N, 20261209, 80102, 60},
          {"c", N, 20261209, 80205, 60}},
         "F 20261209_080000+122: a@0+60 b@0+60\nF 20261209_080205+60: c@0+60\n"},
        {"an event beside the normal recordings takes no moment of theirs",
         {{"a", N, 20261209, 80000, 60},
          {"e", E, 20261209, 80030, 60},
          {"b", N, 20261209, 80100, 60}},
         "F 20261209_080000+120: a@0+60 b@0+60\n"},
        {"an event runs past the normal recording: its end is taken",
         {{"a", N, 20261209, 80000, 60}, {"e", E, 20261209, 80050, 30}},
         "F 20261209_080000+80: a@0+60 e@10+20\n"},
        {"events and manual recordings join like normal ones",
         {{"e", E, 20261209, 80000, 60}, {"m", M, 20261209, 80100, 60}},
         "F 20261209_080000+120: e@0+60 m@0+60\n"},
        {"across midnight",
         {{"a", N, 20261231, 235900, 60}, {"b", N, 20270101, 0, 60}},
         "F 20261231_235900+120: a@0+60 b@0+60\n"},
        {"a damaged recording of unknown length breaks the drive",
         {{"a", N, 20261209, 80000, 60},
          {"x", N, 20261209, 80100, 0},
          {"b", N, 20261209, 80200, 60}},
         "F 20261209_080000+60: a@0+60\nF 20261209_080200+60: b@0+60\n"},
        {"parking recordings stand alone",
         {{"a", N, 20261209, 80000, 60},
          {"p", P, 20261209, 80100, 60},
          {"q", P, 20261209, 80200, 60}},
         "F 20261209_080000+60: a@0+60\nF 20261209_080100+60: p@0+60\n"
         "F 20261209_080200+60: q@0+60\n"},
        {"front and rear apart, each in time order",
         {{"rb", RN, 20261209, 80100, 60},
          {"fa", N, 20261209, 80000, 60},
          {"ra", RN, 20261209, 80000, 60},
          {"fb", N, 20261209, 80100, 60},
          {"re", RE, 20261209, 80130, 10}},
         "F 20261209_080000+120: fa@0+60 fb@0+60\nR 20261209_080000+120: ra@0+60 rb@0+60\n"},
        {"an AVI drive",
         {{"rec1_0001_20190412_090000_F_N", N, 20190412, 90000, 60, kSchemeAvi},
          {"rec1_0002_20190412_090100_F_N", N, 20190412, 90100, 60, kSchemeAvi}},
         "F 20190412_090000+120: rec1_0001_20190412_090000_F_N@0+60 "
         "rec1_0002_20190412_090100_F_N@0+60\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DriveRecording> recordings;
        for (const Made& made : c.recordings) recordings.push_back(Recording(made));
        const std::vector<Drive> drives = FindDrives(recordings);
        EXPECT_EQ(Describe(drives), c.drives);
        // Each piece carries the scheme of the recording it came from.
        for (const Drive& drive : drives)
            for (const DrivePiece& piece : drive.pieces)
                EXPECT_EQ(piece.scheme, c.recordings.front().scheme);
    }
}

TEST(Drives, ARangeTakesThePiecesInsideItCutToIt) {
    const std::vector<Drive> drives = FindDrives({Recording({"a", N, 20261209, 80000, 120}),
                                                  Recording({"e", E, 20261209, 80100, 90}),
                                                  Recording({"b", N, 20261209, 80200, 120})});
    ASSERT_EQ(drives.size(), 1u);
    const ClockSeconds from = *RecordingClock(20261209, 80130);
    // a runs 08:00:00 to 08:02:00, the event to 08:02:30 and b from 08:02:00; the range 08:01:30
    // to 08:03:00 takes the last 30 s of a, from 90 s in, and the first 60 s of b.
    const std::vector<DrivePiece> pieces = drives[0].PiecesIn(from, from + 90);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].name, "a");
    EXPECT_EQ(pieces[0].offset, 90);
    EXPECT_EQ(pieces[0].seconds, 30);
    EXPECT_EQ(pieces[1].name, "b");
    EXPECT_EQ(pieces[1].offset, 0);
    EXPECT_EQ(pieces[1].seconds, 60);
    // b starts where a ends, so the event adds nothing and the drive uses only a and b.
    EXPECT_EQ(drives[0].recordings(), (std::vector<std::string>{"a", "b"}));
    // A range wholly after the drive's end yields no pieces.
    EXPECT_TRUE(drives[0].PiecesIn(from + 500, from + 600).empty());
}

TEST(Drives, TheClockOfANameAndBack) {
    // The clock counts from 19700101 at midnight, needs no time zone, and gives negative values
    // before that date.
    EXPECT_EQ(RecordingClock(19700101, 0), 0);
    EXPECT_EQ(RecordingClockText(*RecordingClock(20240229, 235959) + 1), "20240301_000000");
    EXPECT_EQ(RecordingClockText(*RecordingClock(19691231, 120000)), "19691231_120000");
    // Month 13, 30 February, hour 24, minute 60 and second 99 are all refused.
    for (auto [date, time] : {std::pair{20261399, 0},
                              {20260230, 0},
                              {20261209, 240000},
                              {20261209, 96000},
                              {20261209, 99}})
        EXPECT_FALSE(RecordingClock(date, time)) << date << " " << time;
}

}  // namespace
}  // namespace kx
