#include "quentar/LogChunks.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "formats/FrequencyFile.h"
#include "platform/Exit.h"
#include "quentar/QuentarConsole.h"

namespace dak {

namespace {
// On a little-endian machine the record in memory has the file's layout in its first 27
// bytes, so a chunk's records are decoded by copying; elsewhere field by field.
constexpr bool SameLayout = std::endian::native == std::endian::little &&
                            offsetof(QsoRecord, TimeHhmm) == 2 && offsetof(QsoRecord, Call) == 4 &&
                            offsetof(QsoRecord, RcvdS) == 14 &&
                            offsetof(QsoRecord, Exchange) == 15 &&
                            offsetof(QsoRecord, Band) == 19 && offsetof(QsoRecord, NewMult) == 23 &&
                            offsetof(QsoRecord, MemoNo) == 24 && offsetof(QsoRecord, Cq) == 26;
static_assert(std::is_trivially_copyable_v<QsoRecord>);

void DecodeInto(QsoRecord& record, const uint8_t* bytes) {
    if constexpr (SameLayout) {
        std::memcpy(static_cast<void*>(&record), bytes, QsoRecord::Size);
    } else {
        record = QsoRecord::Decode(bytes);
    }
}
}  // namespace

LogChunks::LogChunks(File& bin, File* side, size_t count)
    : bin_(bin),
      side_(side),
      count_(count),
      bytes_(ChunkRecords * QsoRecord::Size),
      entries_(ChunkRecords * FrequencyEntrySize) {
    bin_.Seek(0);
    try {
        if (side_) side_->Seek(0);
    } catch (const ProgramExit&) {
        sideFailed_ = true;
    }
}

bool LogChunks::Next(LogChunk& chunk) {
    chunk.First = next_;
    chunk.Size = 0;
    size_t want = std::min(ChunkRecords, count_ - next_);
    if (want == 0) return false;
    // The log can only have grown since it was first read (the logger appends): what it
    // held then is there still; a log cut meanwhile ends the pass where it ends.
    size_t got = bin_.Read(bytes_.data(), want * QsoRecord::Size) / QsoRecord::Size;
    chunk.Records.resize(got);
    chunk.Hz.assign(got, 0);
    for (size_t k = 0; k < got; ++k)
        DecodeInto(chunk.Records[k], bytes_.data() + k * QsoRecord::Size);
    if (side_ && !sideFailed_) {
        size_t entryBytes = 0;
        try {
            entryBytes = side_->Read(entries_.data(), got * FrequencyEntrySize);
        } catch (const ProgramExit&) {
            sideFailed_ = true;
        }
        for (size_t k = 0; (k + 1) * FrequencyEntrySize <= entryBytes; ++k)
            chunk.Hz[k] = FrequencyFor(chunk.Records[k], entries_.data() + k * FrequencyEntrySize);
    }
    chunk.Size = got;
    next_ += got;
    if (got < want) count_ = next_;
    return got > 0;
}

void FormatChunks(LogChunks& chunks, OutputFile& out, const ChunkFormat& format) {
    LogChunk chunk;
    while (chunks.Next(chunk)) {
        size_t written = format(chunk, out.Text);
        CountProgress(written);
        out.Spill();
    }
}

}  // namespace dak
