// The camera's metadata inside the top-level free box: vendor text, start time, model name,
// track summaries and the embedded GPS and acceleration data.
#include <algorithm>
#include <cstring>

#include "containers/BoxWalk.h"
#include "platform/Trace.h"

namespace kx {
namespace {

// Length of the run of 0xFF bytes that ends the acceleration data of a 3gf box; accLength becomes
// the offset where the first such run starts.
constexpr std::size_t kAccEndMarkerLength = 10;

// The ConfigParam list of kvvi and kvso: nConfigNum times a u16 size and that many bytes.
bool ParseConfigParams(FieldReader& in, std::uint16_t& nConfigNum,
                       std::vector<ConfigParam>& configs) {
    // Every entry takes at least its 2-byte size.
    if (nConfigNum > in.remaining() / 2) {
        Trace("ParseKVVI", __LINE__, "ConfigParam alloc failed. nConfigNum(%d)\n", int(nConfigNum));
        // A count the remaining payload cannot hold is reset to 0, so the record shows an empty
        // list and the parse fails. For example, 10 bytes left allow at most 5 entries, so
        // nConfigNum 6 is refused.
        nConfigNum = 0;
        return false;
    }
    // assign replaces any earlier list with nConfigNum empty strings, so an entry of size 0, or
    // one not reached after a failure, stays empty.
    configs.assign(nConfigNum, ConfigParam{});
    for (ConfigParam& config : configs) {
        std::uint16_t size = in.U16();
        if (!in.ok()) return false;
        if (size == 0) continue;
        const std::uint8_t* bytes = in.Take(size);
        if (!bytes) {
            Trace("ParseKVVI", __LINE__, "szConfigStr alloc failed. Size(%d)\n", int(size));
            // Entries already read are kept when a later one fails.
            return false;
        }
        config.szConfigStr.assign(reinterpret_cast<const char*>(bytes), size);
    }
    return true;
}

bool ParseKVVI(MediaFile& file, const BoxHeader& box, KvviRecord& kvvi) {
    std::vector<std::uint8_t> bytes;
    if (!ReadPayload(file, box, box.size, bytes)) return false;
    // The fixed fields are read in order and ok() is checked once after the last of them, so a
    // short payload fails before the config list is touched.
    FieldReader in(bytes);
    kvvi.box = box.Pair();
    kvvi.trackId = in.U16();
    // The stored FourCC is kept as a CodecId, which is kCodecNone for an unknown code.
    kvvi.codecId = CodecIdFromFourCC(in.U32());
    kvvi.width = in.U16();
    kvvi.height = in.U16();
    kvvi.nConfigNum = in.U16();
    return in.ok() && ParseConfigParams(in, kvvi.nConfigNum, kvvi.configs);
}

bool ParseKVSO(MediaFile& file, const BoxHeader& box, KvsoRecord& kvso) {
    std::vector<std::uint8_t> bytes;
    if (!ReadPayload(file, box, box.size, bytes)) return false;
    FieldReader in(bytes);
    kvso.box = box.Pair();
    kvso.trackId = in.U16();
    kvso.codecId = CodecIdFromFourCC(in.U32());
    kvso.channelCount = in.U16();
    kvso.bitsPerSample = in.U16();
    // Unlike the u16 sampleRate of a sample entry, kvso carries a full u32 rate.
    kvso.sampleRate = in.U32();
    kvso.nConfigNum = in.U16();
    return in.ok() && ParseConfigParams(in, kvso.nConfigNum, kvso.configs);
}

// kvrc (with kvme) and kvrh: a kvvi or kvso that fails is cleared.
template <class Summary>
void ParseSummary(MediaFile& file, const BoxHeader& container, Summary& summary, bool withKvme,
                  BoxPair* kvme) {
    // The container's pair is recorded before the walk, so it stays set even when a child fails.
    summary.box = container.Pair();
    WalkBoxes(file, container.payload, container.end, [&](const BoxHeader& box) {
        if (box.type == FourCC("kvvi")) {
            // A failed kvvi is reset to a value-initialised record, whose box pair of 0 marks it
            // absent.
            if (!ParseKVVI(file, box, summary.kvvi)) summary.kvvi = KvviRecord{};
        } else if (box.type == FourCC("kvso")) {
            if (!ParseKVSO(file, box, summary.kvso)) summary.kvso = KvsoRecord{};
        } else if (withKvme && box.type == FourCC("kvme")) {
            *kvme = box.Pair();
        }
        // Returning true keeps the walk going over every child, and unknown children are skipped.
        return true;
    });
}

// Copies the box's size-field count of bytes from its payload on (so the copy ends with the 8
// bytes after the box), cut to capacity. Nothing is taken when the file holds fewer bytes.
std::size_t CopySensorBox(MediaFile& file, const BoxHeader& box, std::uint8_t* buffer,
                          std::size_t capacity) {
    std::uint64_t length = file.Size();
    // The bound is tested as size against length minus payload, so no sum can overflow. For
    // example, in a 1000-byte file a payload at 990 with size 20 gives 20 > 10, and nothing is
    // copied.
    if (box.payload > length || box.size > length - box.payload) return 0;
    // For example, a box of size 300 with capacity 256 copies 256 bytes.
    std::size_t count = std::min<std::size_t>(box.size, capacity);
    // An empty box, zero capacity or a failed read all return 0, which callers take as nothing
    // copied.
    if (count == 0 || !file.Read(box.payload, buffer, count)) return 0;
    return count;
}

}  // namespace

// Walks the children of a top-level free box into mp4. It returns false only when a cprt or kvnm
// read fails, which also stops the walk. Failures in the other boxes clear their record or are
// ignored.
bool ParseFREE(MediaFile& file, const BoxHeader& free, MP4FILE& mp4) {
    bool ok = true;
    WalkBoxes(file, free.payload, free.end, [&](const BoxHeader& box) {
        switch (box.type) {
            case FourCC("cprt"): {
                mp4.cprt.box = box.Pair();
                // Payload length of cprt without its 8-byte header. It is copied only when it
                // leaves room for a terminating NUL; for example, size 40 gives 32 bytes of text.
                std::uint32_t length = box.size - 8;
                if (length > 0 && length < kCprtTextCapacity) {
                    // Zeroing first leaves the text NUL-terminated after a shorter copy.
                    std::memset(mp4.cprt.text, 0, sizeof mp4.cprt.text);
                    if (!file.Read(box.payload, mp4.cprt.text, length)) {
                        std::memset(mp4.cprt.text, 0, sizeof mp4.cprt.text);
                        ok = false;
                        return false;
                    }
                }
                return true;
            }
            case FourCC("sttm"): {
                std::uint8_t bytes[8];
                mp4.sttm.box = box.Pair();
                // A failed read clears the whole sttm record, and the walk continues.
                if (!file.Read(box.payload, bytes, sizeof bytes))
                    mp4.sttm = SttmRecord{};
                else
                    mp4.sttm.startTime = GetU64(bytes);
                return true;
            }
            case FourCC("kvnm"): {
                std::uint8_t head[4];
                mp4.kvnm.box = box.Pair();
                if (!file.Read(box.payload, head, sizeof head)) {
                    ok = false;
                    return false;
                }
                mp4.kvnm.version = head[0];
                // Version 4 marks the new format, as a gps2 box does below.
                if (mp4.kvnm.version == 4) mp4.newFormat = 1;
                // 12 is the 8-byte header plus the 4-byte head read above, so a size of 12 or less
                // gives no name.
                std::uint32_t length = box.size > 12 ? box.size - 12 : 0;
                if (length > 0 && length < kKvnmNameCapacity) {
                    std::memset(mp4.kvnm.name, 0, sizeof mp4.kvnm.name);
                    if (!file.Read(box.payload + 4, mp4.kvnm.name, length)) {
                        std::memset(mp4.kvnm.name, 0, sizeof mp4.kvnm.name);
                        ok = false;
                        return false;
                    }
                    mp4.kvnm.name[kKvnmNameCapacity - 1] = '\0';
                }
                return true;
            }
            case FourCC("kvrc"):
                ParseSummary(file, box, mp4.kvrc, true, &mp4.kvrc.kvme);
                return true;
            case FourCC("kvrh"):
                ParseSummary(file, box, mp4.kvrh, false, nullptr);
                return true;
            case FourCC("gps "): {
                // Sensor data is copied only when the caller supplied a buffer.
                if (!mp4.gpsBuffer) return true;
                std::size_t copied = CopySensorBox(file, box, mp4.gpsBuffer, mp4.gpsCapacity);
                if (copied == 0) return true;
                // The gps text ends at the first NUL, and gpsLength excludes it. For example, 100
                // bytes copied with a NUL at 40 give gpsLength 40, and the acceleration room
                // starts at offset 41 with gpsCapacity - 41 bytes. With no NUL, gpsLength keeps
                // its preset value and the room starts after the copied bytes.
                auto* nul = static_cast<std::uint8_t*>(std::memchr(mp4.gpsBuffer, 0, copied));
                std::size_t next = copied;
                if (nul) {
                    mp4.gpsLength = std::int32_t(nul - mp4.gpsBuffer);
                    next = std::size_t(nul - mp4.gpsBuffer) + 1;
                }
                // The acceleration data lands in the same buffer, after the GPS text.
                mp4.accBuffer = mp4.gpsBuffer + next;
                mp4.accCapacity = mp4.gpsCapacity - next;
                return true;
            }
            case FourCC("gps2"):
                if (mp4.gpsBuffer) {
                    std::size_t copied = CopySensorBox(file, box, mp4.gpsBuffer, mp4.gpsCapacity);
                    // gps2 counts every copied byte, with no NUL search, and does not move
                    // accBuffer.
                    if (copied) mp4.gpsLength = std::int32_t(copied);
                }
                mp4.newFormat = 1;
                return true;
            case FourCC("3gf "): {
                // accBuffer is set by the caller or by a gps box met earlier in the walk, so a 3gf
                // seen without one is skipped.
                if (!mp4.accBuffer) return true;
                std::size_t copied = CopySensorBox(file, box, mp4.accBuffer, mp4.accCapacity);
                // Scans for the first offset that starts 10 bytes of 0xFF; the marker plus one
                // more byte must also fit within the size field. When no marker is found,
                // accLength keeps its earlier value.
                for (std::size_t at = 0;
                     copied >= kAccEndMarkerLength && at + kAccEndMarkerLength <= copied &&
                     at + kAccEndMarkerLength + 1 <= box.size;
                     ++at) {
                    const std::uint8_t* p = mp4.accBuffer + at;
                    if (std::all_of(p, p + kAccEndMarkerLength,
                                    [](std::uint8_t b) { return b == 0xFF; })) {
                        // For example, a marker starting at offset 600 gives accLength 600.
                        mp4.accLength = std::int32_t(at);
                        break;
                    }
                }
                return true;
            }
            default:
                return true;
        }
    });
    return ok;
}

// Any FourCC outside the CodecId list maps to kCodecNone (0).
std::uint32_t CodecIdFromFourCC(std::uint32_t fourcc) {
    switch (fourcc) {
        case FourCC("mp4v"):
            return kCodecMp4v;
        case FourCC("s263"):
            return kCodecS263;
        case FourCC("avc1"):
            return kCodecAvc1;
        case FourCC("hvc1"):
            return kCodecHvc1;
        case FourCC("mp4a"):
            return kCodecMp4a;
        case FourCC("samr"):
            return kCodecSamr;
        case FourCC("sevc"):
            return kCodecSevc;
        case FourCC("sqcp"):
            return kCodecSqcp;
        case FourCC("ulaw"):
            return kCodecUlaw;
        default:
            return kCodecNone;
    }
}

// This is the inverse of CodecIdFromFourCC, so a new codec needs a case in both switches to
// round-trip.
std::uint32_t FourCCFromCodecId(std::uint32_t codecId) {
    switch (codecId) {
        case kCodecMp4v:
            return FourCC("mp4v");
        case kCodecS263:
            return FourCC("s263");
        case kCodecAvc1:
            return FourCC("avc1");
        case kCodecHvc1:
            return FourCC("hvc1");
        case kCodecMp4a:
            return FourCC("mp4a");
        case kCodecSamr:
            return FourCC("samr");
        case kCodecSevc:
            return FourCC("sevc");
        case kCodecSqcp:
            return FourCC("sqcp");
        case kCodecUlaw:
            return FourCC("ulaw");
        default:
            return 0;
    }
}

}  // namespace kx
