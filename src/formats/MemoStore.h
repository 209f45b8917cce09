// The memo file as the converter reads it: every record a QSO can point at, held in
// memory so a memo costs no seek.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dak {

struct MemoStore {
    std::string Bytes;  // the file's first records, as read
    int Count = 0;      // records a MemoNo may name (1..Count)

    // The text of memo record memoNo (1-based), or nothing when memoNo is 0, negative or
    // beyond the file. A record cut short by the end of the file gives the bytes it has.
    std::string_view Text(int memoNo) const;
};

// MemoNo is a signed 16-bit number, so no record past this one can ever be named.
constexpr int MaxMemoRecords = 32767;

// The store over memo file bytes already in memory (the fuzz target and the tests).
MemoStore MemoStoreFromBytes(std::string_view bytes);

// Reads the memo file at path; an empty store when there is none. A memo file that is
// there but cannot be opened or read ends the program with the I/O error report.
MemoStore LoadMemoStore(const std::string& path, bool& opened);

}  // namespace dak
