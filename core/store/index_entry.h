// One 32-bit index entry, stored little-endian: bits 0-29 hold the byte offset of the
// message's first line in the folder file, bit 30 the read mark, bit 31 the replied mark.
#pragma once

#include <cstdint>

namespace store {

using IndexEntry = uint32_t;

inline constexpr uint32_t kOffsetMask = 0x3FFFFFFF;
inline constexpr uint32_t kReadMark = 0x40000000;
inline constexpr uint32_t kRepliedMark = 0x80000000;
inline constexpr uint32_t kMarkMask = 0xC0000000;
inline constexpr int kMarkShift = 30;
inline constexpr int kIndexEntryBytes = 4;
// The largest folder file whose every message start the index can address.
inline constexpr int64_t kMaxFolderBytes = kOffsetMask;

// SetMark kinds (shifted by kMarkShift they give the bit).
inline constexpr int kMarkKindRead = 1;
inline constexpr int kMarkKindReplied = 2;

inline uint32_t EntryOffset(IndexEntry entry) { return entry & kOffsetMask; }
inline uint32_t EntryMarks(IndexEntry entry) { return entry & kMarkMask; }

inline IndexEntry DecodeIndexEntry(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline void EncodeIndexEntry(IndexEntry entry, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(entry);
  bytes[1] = static_cast<unsigned char>(entry >> 8);
  bytes[2] = static_cast<unsigned char>(entry >> 16);
  bytes[3] = static_cast<unsigned char>(entry >> 24);
}

}  // namespace store
