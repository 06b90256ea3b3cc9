// stsd: the sample descriptions with their decoder configuration children.
#include <new>

#include "containers/BoxWalk.h"
#include "platform/Trace.h"

namespace kx {
namespace {

// Parses an stsd box into one record per sample entry, then fills each entry's format-specific
// fields from its child boxes. ParseSTSD steps through the entries by their size fields. Playable
// video entries go to ParseVisualEntry and audio entries to ParseAudioEntry; each reads its fixed
// fields at known offsets from the entry's start, then walks the children and hands avcC/hvcC,
// btrt, esds and the speech configuration boxes to their parsers. A parser returning false fails
// the whole stsd, and the records keep whatever was filled before. The 16-byte head is size, type,
// six reserved bytes and the data reference index at byte 14.
constexpr std::size_t kSampleEntryHead = 16;
constexpr std::size_t kVisualFields = 70;  // after the head: up to the children
constexpr std::size_t kAudioFields = 20;
// Children start this far into the entry's payload (past its 8-byte header).
constexpr std::size_t kVisualChildren = 8 + 78;
constexpr std::size_t kAudioChildren = 8 + 28;
constexpr std::size_t kEsdsRead = 64;

// The expandable length of ISO/IEC 14496-1: 7 bits per byte while bit 7 is set.
std::uint32_t DescriptorLength(FieldReader& in) {
    // Example: bytes 0x81 0x7F give (1 << 7) | 0x7F = 255, and a single 0x05 gives 5. The loop
    // stops after four bytes even if the fourth still has bit 7 set, so at most 28 bits are read.
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b = in.U8();
        length = (length << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return length;
}

// Reads the ES_Descriptor (tag 3) and its DecoderConfigDescriptor (tag 4), then requires the
// DecoderSpecificInfo tag 5 and reads only its length. The descriptor lengths are read and
// discarded. A wrong tag returns false and leaves the fields read so far in esds.
bool ParseESDS(MediaFile& file, const BoxHeader& box, DecoderConfigRecord& esds) {
    std::vector<std::uint8_t> bytes;
    if (!ReadPayload(file, box, kEsdsRead, bytes)) return false;
    FieldReader in(bytes);
    esds.box = box.Pair();
    esds.version = in.U8();
    esds.flags = in.U24();
    esds.esDescriptorTag = in.U8();
    if (esds.esDescriptorTag != 3) return false;
    DescriptorLength(in);
    esds.esId = in.U16();
    // Example: 0x85 sets streamDependenceFlag and gives streamPriority 5. Each set flag adds its
    // optional field, and the fields are read in this order.
    std::uint8_t flags = in.U8();
    esds.streamDependenceFlag = (flags & 0x80) ? 1 : 0;
    esds.urlFlag = (flags & 0x40) ? 1 : 0;
    esds.ocrStreamFlag = (flags & 0x20) ? 1 : 0;
    esds.streamPriority = flags & 0x1F;
    if (esds.streamDependenceFlag) esds.dependsOnEsId = in.U16();
    // The URL is a length byte followed by that many bytes, all skipped.
    if (esds.urlFlag) in.Skip(in.U8());
    if (esds.ocrStreamFlag) esds.ocrEsId = in.U16();
    esds.decoderConfigDescriptorTag = in.U8();
    if (esds.decoderConfigDescriptorTag != 4) return false;
    DescriptorLength(in);
    esds.objectTypeIndication = in.U8();
    // The top six bits are streamType, the next bit is upStream and the lowest is reserved: 0x15
    // gives streamType 5 and upStream 0.
    std::uint8_t stream = in.U8();
    esds.streamType = stream >> 2;
    esds.upStream = (stream >> 1) & 1;
    esds.bufferSizeDB = in.U24();
    esds.maxBitrate = in.U32();
    esds.avgBitrate = in.U32();
    if (in.U8() != 5) return false;
    DescriptorLength(in);
    return in.ok();
}

// avcC or hvcC: a copy of the child's size-field bytes from its payload on (so it ends with the
// 8 bytes after the child), the first four payload bytes and lengthSizeMinusOne.
bool ParserAVCConfigurationBox(MediaFile& file, const BoxHeader& box, AvcConfigRecord& config) {
    config.box = box.Pair();
    // box.size is compared with the file size first, so the subtraction cannot underflow. Together
    // the two tests refuse a copy that would reach past the file's end.
    if (box.size > file.Size() || box.payload > file.Size() - box.size) {
        Trace("ParserAVCConfigurationBox", __LINE__,
              "pParameterSetNALUnit alloc failed. Size(%d)\n", int(box.size));
        return false;
    }
    config.pParameterSetNALUnit.resize(box.size);
    if (!file.Read(box.payload, config.pParameterSetNALUnit.data(), box.size)) return false;
    const auto& p = config.pParameterSetNALUnit;
    config.configurationVersion = p[0];
    config.profileIndication = p[1];
    config.profileCompatibility = p[2];
    config.levelIndication = p[3];
    // Only the low two bits hold the value: 0xFF gives 3, a length size of 4.
    config.lengthSizeMinusOne = p[4] & 3;
    return true;
}

bool ParseSpeechConfig(MediaFile& file, const BoxHeader& box, SpeechConfigRecord& speech,
                       bool amr) {
    std::vector<std::uint8_t> bytes;
    // AMR's payload is vendor (4), decoder version (1), mode set (2), mode change period (1) and
    // frames per sample (1), 9 bytes in all. The other two formats lack the mode fields, giving 6
    // bytes.
    if (!ReadPayload(file, box, amr ? 9 : 6, bytes)) return false;
    FieldReader in(bytes);
    speech.box = box.Pair();
    speech.vendor = in.U32();
    speech.decoderVersion = in.U8();
    if (amr) {
        speech.modeSet = in.U16();
        speech.modeChangePeriod = in.U8();
    }
    speech.framesPerSample = in.U8();
    return in.ok();
}

bool IsAudioEntry(std::uint32_t format) {
    // ulaw entries get their audio fields parsed too, but ParseAudioEntry matches no child box for
    // them.
    return IsPlayableAudioFormat(format) || format == FourCC("ulaw");
}

bool ParseVisualEntry(MediaFile& file, const BoxHeader& entryBox, SampleEntryRecord& entry) {
    // The 70 bytes after the head are 16 bytes of predefined and reserved fields, then width at 16
    // and height at 18. The children therefore start at 16 + 70 = 86 bytes from the entry's start.
    std::uint8_t fields[kVisualFields];
    if (!file.Read(entryBox.start + kSampleEntryHead, fields, sizeof fields)) return false;
    entry.width = GetU16(fields + 16);
    entry.height = GetU16(fields + 18);
    std::uint64_t children = entryBox.start + kVisualChildren;
    // A (size, position) pair of the children's span, truncated to 32 bits. The size is 0 when the
    // entry is no longer than its fixed fields.
    entry.children = {
        entryBox.size > kVisualChildren ? std::uint32_t(entryBox.size - kVisualChildren) : 0u,
        std::uint32_t(children)};
    bool ok = true;
    bool avc = entry.format == FourCC("avc1") || entry.format == FourCC("hvc1");
    // The walk ends at entryBox.end, which ParseSTSD clamps to the stsd's end. ok is both the
    // callback's result and the function's, so a failing child fails the entry. A later child of
    // the same type overwrites the earlier record.
    WalkBoxes(file, children, entryBox.end, [&](const BoxHeader& box) {
        if (avc && (box.type == FourCC("avcC") || box.type == FourCC("hvcC"))) {
            ok = ParserAVCConfigurationBox(file, box, entry.config);
        } else if (avc && box.type == FourCC("btrt")) {
            std::vector<std::uint8_t> bytes;
            // Three 32-bit fields, 12 bytes. They are read even when ReadPayload failed, and ok
            // stays false then.
            ok = ReadPayload(file, box, 12, bytes);
            FieldReader in(bytes);
            entry.btrt.box = box.Pair();
            entry.btrt.bufferSizeDB = in.U32();
            entry.btrt.maxBitrate = in.U32();
            entry.btrt.avgBitrate = in.U32();
            ok = ok && in.ok();
        } else if (entry.format == FourCC("mp4v") && box.type == FourCC("esds")) {
            ok = ParseESDS(file, box, entry.esds);
        }
        return ok;
    });
    return ok;
}

bool ParseAudioEntry(MediaFile& file, const BoxHeader& entryBox, SampleEntryRecord& entry) {
    // Of the 20 bytes, 8 are reserved, channel count is at 8 and sample size at 10. The 16.16
    // sample rate sits at 16 and only its integer half is taken: 0xAC440000 gives 44100.
    std::uint8_t fields[kAudioFields];
    if (!file.Read(entryBox.start + kSampleEntryHead, fields, sizeof fields)) return false;
    entry.channelCount = GetU16(fields + 8);
    entry.sampleSize = GetU16(fields + 10);
    entry.sampleRate = GetU16(fields + 16);
    std::uint64_t children = entryBox.start + kAudioChildren;
    entry.children = {
        entryBox.size > kAudioChildren ? std::uint32_t(entryBox.size - kAudioChildren) : 0u,
        std::uint32_t(children)};
    bool ok = true;
    WalkBoxes(file, children, entryBox.end, [&](const BoxHeader& box) {
        // Each format takes only its own configuration child; any other child is passed over.
        if (entry.format == FourCC("mp4a") && box.type == FourCC("esds"))
            ok = ParseESDS(file, box, entry.esds);
        else if (entry.format == FourCC("samr") && box.type == FourCC("damr"))
            ok = ParseSpeechConfig(file, box, entry.speech, true);
        else if ((entry.format == FourCC("sevc") && box.type == FourCC("devc")) ||
                 (entry.format == FourCC("sqcp") && box.type == FourCC("dqcp")))
            ok = ParseSpeechConfig(file, box, entry.speech, false);
        return ok;
    });
    return ok;
}

}  // namespace

bool ParseSTSD(MediaFile& file, const BoxHeader& box, StsdRecord& stsd) {
    std::uint8_t head[8];
    // The head is version, 24-bit flags and the 32-bit entry count. A box too short to hold it
    // fails before anything is read.
    if (box.end < box.payload + sizeof head || !file.Read(box.payload, head, sizeof head))
        return false;
    stsd.box = box.Pair();
    stsd.version = head[0];
    stsd.flags = GetU24(head + 1);
    stsd.entryCount = GetU32(head + 4);
    if (stsd.entryCount == 0) return false;
    // Every entry takes at least its 16-byte head.
    std::uint64_t room = box.end - (box.payload + sizeof head);
    // Example: 100 bytes after the head fit at most 100 / 16 = 6 entries, so a count of 7 is
    // refused before the vector is allocated.
    if (stsd.entryCount > room / kSampleEntryHead) {
        Trace("ParseSTSD", __LINE__, "PSampleEntry alloc failed. Count(%d)\n",
              int(stsd.entryCount));
        stsd.entryCount = 0;
        return false;
    }
    stsd.PSampleEntry.assign(stsd.entryCount, SampleEntryRecord{});
    std::uint64_t position = box.payload + sizeof head;
    for (SampleEntryRecord& entry : stsd.PSampleEntry) {
        std::uint8_t entryHead[kSampleEntryHead];
        if (position + kSampleEntryHead > box.end ||
            !file.Read(position, entryHead, sizeof entryHead))
            return false;
        std::uint32_t size = GetU32(entryHead);
        // A size below 8 ends the loop and returns true, leaving this record and later ones at
        // their defaults.
        if (size < 8) break;
        entry.size = size;
        entry.pos = std::uint32_t(position);
        entry.format = GetU32(entryHead + 4);
        entry.dataReferenceIndex = GetU16(entryHead + 14);
        // The end is clamped: at position 100 with size 500 and box.end 300 the entry ends at 300,
        // so the child walks stay inside the stsd.
        BoxHeader entryBox{size, entry.format, position, position + 8,
                           std::min<std::uint64_t>(position + size, box.end)};
        bool ok = true;
        // Entries of any other format keep only their head fields.
        if (IsPlayableVideoFormat(entry.format))
            ok = ParseVisualEntry(file, entryBox, entry);
        else if (IsAudioEntry(entry.format))
            ok = ParseAudioEntry(file, entryBox, entry);
        if (!ok) return false;
        // Advances by the declared size, not the clamped one. An entry running past the end makes
        // the next iteration's bounds test fail.
        position += size;
    }
    return true;
}

}  // namespace kx
