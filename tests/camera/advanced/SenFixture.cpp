/*
 * Builds recordings for the sensitivity tests. Record encodes a small test pattern with the demo
 * encoder and writes it as an .mp4 into the folder's temporary directory, with any embedded
 * acceleration records. When sidecar records are given, it also writes them as a .3gf file beside
 * the recording. AccelBytes turns test records into the fixed-size byte records both places hold.
 */
#include "camera/advanced/SenFixture.h"

#include <gtest/gtest.h>

#include <optional>

#include "demo/DemoEncoder.h"
#include "demo/DemoRecording.h"
#include "sensors/Rec3GF.h"

namespace kx::test {

std::string AccelBytes(const std::vector<AccelRecord>& records) {
    // The buffer is sized up front and each record is written in place at i times kRec3GFSize, so
    // three records take three record sizes.
    std::string bytes(records.size() * kRec3GFSize, '\0');
    for (std::size_t i = 0; i < records.size(); ++i) {
        Rec3GF record;
        record.time = static_cast<std::int32_t>(records[i].time);
        record.x = records[i].axis[0];
        record.y = records[i].axis[1];
        record.z = records[i].axis[2];
        auto* at = reinterpret_cast<std::uint8_t*>(bytes.data() + i * kRec3GFSize);
        WriteRec3GF(record, std::span<std::uint8_t, kRec3GFSize>(at, kRec3GFSize));
    }
    return bytes;
}

SenRecording Lasting(int seconds, std::vector<AccelRecord> embedded) {
    SenRecording recording;
    recording.seconds = seconds;
    recording.embedded = std::move(embedded);
    return recording;
}

std::filesystem::path SenFolder::Record(const std::string& name, const SenRecording& recording) {
    demo::PatternSpec pattern;
    pattern.width = 96;
    pattern.height = 54;
    pattern.fps = recording.fps;
    // The frame count is seconds times fps; the defaults, 2 and 5, give 10 pictures.
    pattern.frames = recording.seconds * recording.fps;
    pattern.keyInterval = recording.keyInterval;
    pattern.label = "S";
    std::string error;
    std::optional<demo::EncodedVideo> video = demo::EncodePattern(pattern, error);
    EXPECT_TRUE(video) << error;
    demo::RecordingSpec spec;
    spec.video = &*video;
    spec.accRecords = AccelBytes(recording.embedded);
    const std::filesystem::path file = dir_.path() / (name + ".mp4");
    EXPECT_TRUE(demo::WriteRecording(file, spec, error)) << error;
    if (!recording.sidecar.empty()) {
        std::string stem = name;
        // One trailing F or R is dropped so that front and rear recordings of one moment share a
        // stem. A name ending in NF gets a sidecar ending in N.3gf.
        if (stem.back() == 'F' || stem.back() == 'R') stem.pop_back();
        WriteFileBytes(dir_.path() / (stem + ".3gf"), AccelBytes(recording.sidecar));
    }
    return file;
}

}  // namespace kx::test
