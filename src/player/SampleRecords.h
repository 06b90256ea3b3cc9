#pragma once
// The 16-byte sample records in front of every sample in the media data of earlier-layout
// recordings (type, key flag, time, size, gap), read one at a time through a channel's file.
#include <cstdint>

#include "player/SampleIndex.h"

namespace kx {

class VideoChannel;

struct SampleRecordView {
    std::uint16_t type = 0;
    std::uint16_t key = 0;
    std::uint32_t time = 0;
    std::uint32_t size = 0;
    std::uint32_t dataOffset = 0;  // absolute offset of the sample's bytes
    std::uint32_t next = 0;        // absolute offset of the next record
};

enum class RecordRead {
    kRecord,     // a record was read
    kEnd,        // the end of the media data, or a record that runs past it
    kReadError,  // the file could not be read where the media data says there is a record
};

// Reads the record at position, holding the channel's file mutex.
RecordRead ReadSampleRecord(VideoChannel& channel, std::uint32_t position, std::uint32_t end,
                            SampleRecordView& record);

// The index entry of a record (the time's top bit is not part of the time).
SAMPLE_ENTRY SampleEntryOf(const SampleRecordView& record);

}  // namespace kx
