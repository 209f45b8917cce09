#include "quentar/LogChunks.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <type_traits>

#include "formats/FrequencyFile.h"
#include "platform/Exit.h"
#include "platform/Worker.h"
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

namespace {
// What the formatting thread hands over at a time: about as much as a write takes.
constexpr size_t PieceBytes = 1 << 18;
// Pieces formatted and not yet written, at most: enough for either side never to wait
// for the other's whim, little enough to hold no more memory than a few writes.
constexpr size_t PiecesAhead = 3;

struct Piece {
    std::string Text;
    size_t Written = 0;  // records in it, for the progress marks
};

// The chunks formatted in log order, the pieces handed over in that order.
struct Handover {
    std::mutex Mutex;  // guards what follows; taken alone
    std::condition_variable Changed;
    std::deque<Piece> Ready;
    bool Done = false;     // every chunk formatted, or the formatting failed
    bool Stopped = false;  // the writer gave up: the formatting ends at its next piece
    std::exception_ptr Failed;

    // False when the writer gave up meanwhile.
    bool Hand(Piece& piece) {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [&] { return Stopped || Ready.size() < PiecesAhead; });
        if (Stopped) return false;
        Ready.push_back(std::move(piece));
        piece = Piece{};
        Changed.notify_all();
        return true;
    }
    void Finish(std::exception_ptr failed) {
        std::lock_guard<std::mutex> lock(Mutex);
        Done = true;
        Failed = std::move(failed);
        Changed.notify_all();
    }
    // The next piece into piece; false once everything was taken.
    bool Take(Piece& piece) {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [&] { return Done || !Ready.empty(); });
        if (Ready.empty()) return false;
        piece = std::move(Ready.front());
        Ready.pop_front();
        Changed.notify_all();
        return true;
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(Mutex);
        Stopped = true;
        Changed.notify_all();
    }
};

void Format(LogChunks& chunks, const ChunkFormat& format, Handover& handover) {
    try {
        LogChunk chunk;
        Piece piece;
        piece.Text.reserve(PieceBytes + PieceBytes / 4);
        while (chunks.Next(chunk)) {
            piece.Written += format(chunk, piece.Text);
            if (piece.Text.size() >= PieceBytes && !handover.Hand(piece)) return;
            if (piece.Text.capacity() < PieceBytes) piece.Text.reserve(PieceBytes + PieceBytes / 4);
        }
        if (!piece.Text.empty() || piece.Written > 0) handover.Hand(piece);
        handover.Finish(nullptr);
    } catch (...) {
        // A log or side file that fails to read ends the run as it would on this thread.
        handover.Finish(std::current_exception());
    }
}

void FormatHere(LogChunks& chunks, OutputFile& out, const ChunkFormat& format) {
    LogChunk chunk;
    while (chunks.Next(chunk)) {
        size_t written = format(chunk, out.Text);
        CountProgress(written);
        out.Spill();
    }
}
}  // namespace

// The chunks are formatted on a thread of their own while this one writes what was
// formatted before: the formatting and the system's copying of the bytes into the file
// overlap, and a large log converts in not much more than the longer of the two. The
// progress marks and the file's bytes are the same as formatting here would give.
void FormatChunks(LogChunks& chunks, OutputFile& out, const ChunkFormat& format) {
    Handover handover;
    Worker formatter(ThreadRole::Format);
    std::string error;
    if (!formatter.Start(
            [&](uint64_t) {
                Format(chunks, format, handover);
                return -1;
            },
            error)) {
        FormatHere(chunks, out, format);  // no second thread: the same work on this one
        return;
    }
    // The writer's failure (a full disk) ends the run from here: the formatting stops first,
    // since it works on what this frame holds.
    struct StopFormatting {
        Handover& H;
        Worker& W;
        ~StopFormatting() {
            H.Stop();
            W.Stop();
        }
    } stop{handover, formatter};
    Piece piece;
    while (handover.Take(piece)) {
        CountProgress(piece.Written);
        out.Write(piece.Text);
    }
    if (handover.Failed) std::rethrow_exception(handover.Failed);
}

}  // namespace dak
