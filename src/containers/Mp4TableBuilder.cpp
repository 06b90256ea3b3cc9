// MP4MBOX_NODE: the sample tables of one output track, built sample by sample.
#include <new>

#include "containers/Mp4Writer.h"
#include "platform/ByteOrder.h"
#include "platform/Trace.h"

namespace kx {
namespace {

// Builds one track's stts, stsz, stsc, stco, stss and ctts tables incrementally as big-endian
// bytes in an MP4MBOX_NODE. CreateFixedSizeTrak resets the node and reserves space. AddSample is
// then called once per sample in write order, extending runs of equal time deltas and of
// contiguous chunks, and AddCompositionOffset follows each AddSample when offsets are kept. The
// last stts run, the last chunk and the last ctts run stay open in the node's counters rather than
// in the byte tables.
void AppendU32(std::string& table, std::uint32_t value) {
    char bytes[4];
    PutU32(reinterpret_cast<std::uint8_t*>(bytes), value);
    table.append(bytes, 4);
}

// Turns a bad_alloc from reserve into false and traces the byte count.
bool Reserve(std::string& table, std::size_t bytes, const char* message) {
    try {
        table.reserve(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        Trace("CreateFixedSizeTrak", __LINE__, message, int(bytes));
        return false;
    }
}

}  // namespace

bool CreateFixedSizeTrak(MP4MBOX_NODE& node, std::uint32_t capacity, bool withSyncTable) {
    node = MP4MBOX_NODE{};
    node.withSyncTable = withSyncTable;
    std::size_t n = capacity;
    // Bytes per sample are 8 for stts, 12 for stsc and 4 for each other table, so 5460 samples
    // reserve 65520 bytes of stsc. The first failure stops the chain, and ctts is never reserved
    // here.
    return Reserve(node.stts, 8 * n, "MP4MBOX_NODE STTS buf alloc failed. Size(%d)\n") &&
           Reserve(node.stsz, 4 * n, "MP4MBOX_NODE STSZ buf alloc failed. Size(%d)\n") &&
           Reserve(node.stsc, 12 * n, "MP4MBOX_NODE STSC buf alloc failed. Size(%d)\n") &&
           Reserve(node.stco, 4 * n, "MP4MBOX_NODE STCO buf alloc failed. Size(%d)\n") &&
           (!withSyncTable ||
            Reserve(node.stss, 4 * n, "MP4MBOX_NODE STSS buf alloc failed. Size(%d)\n"));
}

void ReleaseNode(MP4MBOX_NODE& node) {
    node = MP4MBOX_NODE{};
}

bool AddSample(MP4MBOX_NODE& node, std::uint32_t time, std::uint32_t size, std::uint64_t offset,
               bool key, bool isVideo) {
    // Every table entry and the moov that holds them stay far inside 32 bits; refuse what
    // would not (a node this large would not fit a FAT32 file anyway).
    if (offset > UINT32_MAX || size > UINT32_MAX - offset || node.samplesAdded >= (1u << 26))
        return false;
    // Every table grows before anything changes, so a bad_alloc leaves the node as it was. The
    // appends below then stay within the reserved capacity.
    try {
        node.stsz.reserve(node.stsz.size() + 4);
        node.stco.reserve(node.stco.size() + 4);
        node.stts.reserve(node.stts.size() + 8);
        node.stsc.reserve(node.stsc.size() + 12);
        if (node.withSyncTable) node.stss.reserve(node.stss.size() + 4);
    } catch (const std::bad_alloc&) {
        Trace("AddSample", __LINE__, "MP4MBOX_NODE table grow failed. Count(%u)\n",
              node.samplesAdded);
        return false;
    }
    // Each sample's stts delta is the distance to the sample after it: adding this sample
    // closes the delta of the previous one.
    if (node.samplesAdded == 0) {
        node.firstSampleTime = time;
    } else {
        // A time earlier than the last gives delta 0, and lastSampleTime never moves back.
        // Example: times 0, 33, 66, 100 close the run (2, 33) when 100 arrives and leave (1, 34)
        // open.
        std::uint32_t delta = time >= node.lastSampleTime ? time - node.lastSampleTime : 0;
        if (node.runCount > 0 && delta != node.runDelta) {
            AppendU32(node.stts, node.runCount);
            AppendU32(node.stts, node.runDelta);
            ++node.sttsEntries;
            node.runCount = 0;
        }
        node.runDelta = delta;
        ++node.runCount;
    }
    if (time >= node.lastSampleTime || node.samplesAdded == 0) node.lastSampleTime = time;
    ++node.samplesAdded;

    AppendU32(node.stsz, size);

    // A sample that does not start where the previous one ended opens a chunk. The previous
    // chunk's stsc entry (chunk number, its sample count, description 1) is written at that point,
    // one entry per chunk. Example: samples at 0 (10 bytes), 10 and 100 give a chunk at 0 holding
    // 2 samples and a chunk at 100.
    if (node.samplesAdded == 1 || offset != node.endOfPrevious) {
        if (node.chunkNumber != 0) {
            AppendU32(node.stsc, node.chunkNumber);
            AppendU32(node.stsc, node.samplesInChunk);
            AppendU32(node.stsc, 1);
            ++node.stscEntries;
        }
        ++node.chunkNumber;
        node.samplesInChunk = 0;
        AppendU32(node.stco, std::uint32_t(offset));
        ++node.stcoEntries;
    }
    ++node.samplesInChunk;
    node.endOfPrevious = offset + size;

    if (isVideo && key && node.withSyncTable) {
        // samplesAdded has already been incremented, so this is the 1-based sample number.
        AppendU32(node.stss, node.samplesAdded);
        ++node.stssEntries;
    }
    return true;
}

bool AddCompositionOffset(MP4MBOX_NODE& node, std::int32_t offset) {
    // An equal offset extends the open run. A different one closes the run into ctts, writing the
    // offset as its two's-complement 32 bits, and starts a new run of 1. If the append fails, the
    // open run is left unchanged.
    if (node.cttsRunCount > 0 && offset == node.cttsRunOffset) {
        ++node.cttsRunCount;
        return true;
    }
    if (node.cttsRunCount > 0) {
        try {
            AppendU32(node.ctts, node.cttsRunCount);
            AppendU32(node.ctts, static_cast<std::uint32_t>(node.cttsRunOffset));
        } catch (const std::bad_alloc&) {
            Trace("AddCompositionOffset", __LINE__, "MP4MBOX_NODE CTTS grow failed. Count(%u)\n",
                  node.cttsEntries);
            return false;
        }
        ++node.cttsEntries;
    }
    node.cttsRunOffset = offset;
    node.cttsRunCount = 1;
    if (offset < 0) node.negativeOffsets = true;
    return true;
}

}  // namespace kx
