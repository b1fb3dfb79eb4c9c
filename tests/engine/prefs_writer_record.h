#pragma once

// The record prefs_writer saves over and over, and the check that one read back is whole: its payload
// length and letters follow from its sequence number, and its checksum covers both.

#include <cstdint>
#include <string>

#include "engine/store/json.h"

namespace test {

struct WriterRecord {
    int seq = 0;
    std::string payload;
    std::uint32_t checksum = 0;
};
VL_JSON_FIELDS(WriterRecord, seq, payload, checksum)

// Grows with every write and wraps, from 64 bytes to about 1 MiB, so a write spans up to hundreds of
// database pages and a kill often lands in the middle of one.
inline std::size_t PayloadLength(int seq) {
    return 64 + static_cast<std::size_t>(seq % 400) * 2600;
}

inline std::uint32_t Checksum(int seq, const std::string& payload) {
    std::uint32_t hash = 2166136261u ^ static_cast<std::uint32_t>(seq);
    for (unsigned char c : payload) hash = (hash ^ c) * 16777619u;
    return hash;
}

inline WriterRecord MakeWriterRecord(int seq) {
    WriterRecord record;
    record.seq = seq;
    record.payload.assign(PayloadLength(seq), static_cast<char>('a' + seq % 26));
    record.checksum = Checksum(seq, record.payload);
    return record;
}

inline bool IsWhole(const WriterRecord& record) {
    return record.seq > 0 && record.payload.size() == PayloadLength(record.seq) &&
           record.payload.find_first_not_of(static_cast<char>('a' + record.seq % 26)) == std::string::npos &&
           record.checksum == Checksum(record.seq, record.payload);
}

}  // namespace test
