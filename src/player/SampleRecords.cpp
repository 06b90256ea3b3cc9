/*
 * Reads the sample records of the media data one at a time and turns each into an index entry; a
 * caller walks them by passing each record's next back in as position until kEnd.
 */
#include "player/SampleRecords.h"

#include <mutex>

#include "containers/Mp4Writer.h"
#include "platform/ByteOrder.h"
#include "player/VideoChannel.h"

namespace kx {

RecordRead ReadSampleRecord(VideoChannel& channel, std::uint32_t position, std::uint32_t end,
                            SampleRecordView& record) {
    // Position 0 ends the walk, and the sum is taken in 64 bits so that a record near the 32-bit
    // limit cannot wrap below end.
    if (position == 0 || std::uint64_t{position} + kSampleRecordSize > end) return RecordRead::kEnd;
    std::uint8_t bytes[kSampleRecordSize];
    {
        std::lock_guard lock(channel.fileMutex());
        if (!channel.ReadAt(position, bytes, sizeof bytes)) return RecordRead::kReadError;
    }
    record.type = GetU16(bytes);
    record.key = GetU16(bytes + 2);
    record.time = GetU32(bytes + 4);
    record.size = GetU32(bytes + 8);
    // The sample's bytes start after the header plus the gap in its last field: a record at 1000
    // with gap 4 and size 500 has its data at 1020 and the next record at 1520.
    std::uint64_t data = std::uint64_t{position} + kSampleRecordSize + GetU32(bytes + 12);
    std::uint64_t next = data + record.size;
    if (next > end || record.size == 0 || record.size > static_cast<std::uint32_t>(kMaxSampleBytes))
        return RecordRead::kEnd;
    record.dataOffset = static_cast<std::uint32_t>(data);
    record.next = static_cast<std::uint32_t>(next);
    return RecordRead::kRecord;
}

SAMPLE_ENTRY SampleEntryOf(const SampleRecordView& record) {
    return {static_cast<std::int32_t>(record.size),
            static_cast<std::int32_t>(record.time & 0x7fffffff),
            static_cast<std::uint8_t>(record.key ? 1 : 0), record.dataOffset};
}

}  // namespace kx
