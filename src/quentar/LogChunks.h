// The log read a chunk of records at a time from its start, each record with the frequency
// its side file gives it: every pass over a log of any size needs the memory of a chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/QsoRecord.h"
#include "platform/Files.h"
#include "quentar/OutputFile.h"

namespace dak {

struct LogChunk {
    size_t First = 0;  // the log's index of the chunk's first record
    size_t Size = 0;
    std::vector<QsoRecord> Records;
    std::vector<uint32_t> Hz;  // beside Records: the radio's frequency, 0 for the band's edge
};

class LogChunks {
  public:
    static constexpr size_t ChunkRecords = 4096;

    // The first count records of bin; side (may be null) is the side file, read in step.
    LogChunks(File& bin, File* side, size_t count);
    // The next chunk into chunk: false at the end. A side file that cannot be read gives no
    // frequency from there on, and SideFailed() says so.
    bool Next(LogChunk& chunk);
    bool SideFailed() const { return sideFailed_; }

  private:
    File& bin_;
    File* side_;
    size_t count_;
    size_t next_ = 0;
    bool sideFailed_ = false;
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> entries_;
};

// The text of a chunk's records appended to text; returns how many records it wrote.
using ChunkFormat = std::function<size_t(const LogChunk& chunk, std::string& text)>;

// Every chunk formatted and written to out in log order, each record written counted for
// the progress marks. The formatting runs on a second thread a few pieces ahead of the
// writes (format must touch nothing but the chunk, the text and what it owns or only
// reads); a failure on either side ends the run on this one, as it would without it.
void FormatChunks(LogChunks& chunks, OutputFile& out, const ChunkFormat& format);

}  // namespace dak
