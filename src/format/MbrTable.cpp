/*
 * Reads the four primary entries of an MBR sector and decides whether one of them may have its
 * type byte rewritten. ParseMbr accepts only a sector of at least kMbrSize bytes ending in the
 * 0x55 0xAA signature, and reads each entry's type, start sector and sector count.
 * LocatePartitionType builds on it and returns where in the sector the chosen entry's type byte
 * sits, or nothing with the reason in why.
 */
#include "format/MbrTable.h"

#include "platform/ByteOrder.h"

namespace kx::format {
std::optional<std::array<MbrEntry, kMbrPrimaryEntries>> ParseMbr(
    std::span<const std::uint8_t> sector) {
    if (sector.size() < kMbrSize || sector[510] != 0x55 || sector[511] != 0xAA) return {};
    std::array<MbrEntry, kMbrPrimaryEntries> entries{};
    for (unsigned i = 0; i < kMbrPrimaryEntries; ++i) {
        std::size_t offset = kMbrEntriesOffset + i * kMbrEntrySize;
        entries[i].type = sector[offset + kMbrEntryTypeOffset];
        // Start and count sit at bytes 8 and 12 of each entry, little-endian.
        entries[i].start = Le32(sector.data() + offset + 8);
        entries[i].count = Le32(sector.data() + offset + 12);
    }
    return entries;
}

bool IsExtendedType(std::uint8_t type) {
    // The three type codes treated as extended containers, whose type byte is never offered for
    // change.
    return type == 0x05 || type == 0x0F || type == 0x85;
}

std::optional<std::size_t> LocatePartitionType(std::span<const std::uint8_t> sector,
                                               unsigned number, std::optional<std::uint64_t> start,
                                               std::string& why) {
    auto entries = ParseMbr(sector);
    if (!entries) {
        why = "sector 0 holds no MBR partition table";
        return {};
    }
    for (const MbrEntry& entry : *entries) {
        // All four entries are checked for the protective type before the number, so a GPT disk is
        // refused with this reason for any partition number.
        if (entry.type == kPartitionTypeGptProtective) {
            why = "the card has a GUID partition table, whose partition type cannot be set";
            return {};
        }
    }
    if (number < 1 || number > kMbrPrimaryEntries) {
        why = "partition " + std::to_string(number) +
              " is not a primary MBR partition (only 1 to 4 can be set)";
        return {};
    }
    const MbrEntry& entry = (*entries)[number - 1];
    // A zero in any of type, count or start counts as empty.
    if (entry.type == 0 || entry.count == 0 || entry.start == 0) {
        why = "MBR entry " + std::to_string(number) + " is empty";
        return {};
    }
    if (IsExtendedType(entry.type)) {
        why = "MBR entry " + std::to_string(number) + " is an extended partition";
        return {};
    }
    // When the caller knows the volume's start sector the entry must match it, so a different
    // entry is never picked by mistake.
    if (start && entry.start != *start) {
        why = "MBR entry " + std::to_string(number) + " starts at sector " +
              std::to_string(entry.start) + ", not at the volume's sector " +
              std::to_string(*start);
        return {};
    }
    // A byte offset into sector: for number 2 it lies one entry size past the type byte of entry
    // 1.
    return kMbrEntriesOffset + (number - 1) * kMbrEntrySize + kMbrEntryTypeOffset;
}

}  // namespace kx::format
