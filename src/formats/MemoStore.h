// The memo file as the converter reads it: the text of every record a QSO can point at,
// held in memory so a memo costs no seek, and no more of it than the texts themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dak {

struct MemoStore {
    std::string Texts;  // the records' texts, one after the other
    std::vector<uint32_t>
        Starts;     // where the text of record k (from 1) starts; one more at the end
    int Count = 0;  // records a MemoNo may name (1..Count)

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
