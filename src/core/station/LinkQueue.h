// The lines this position owes the other positions, kept in a file beside the log
// (NAME.lnk) until each position has acknowledged them, so neither a dropped connection
// nor a restart loses one. Bounded: the oldest line goes once LinkQueueLimit wait.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace dak {

constexpr size_t LinkQueueLimit = 4096;

struct QueuedLine {
    uint64_t Seq = 0;
    std::string Origin;  // the position it was logged at
    std::string Via;     // the position it came from (empty: logged here)
    std::string Text;    // the link line, "\\\!SQ,..."
};

struct LinkQueueState {
    std::string FileName;
    std::string OwnId;  // this position's id, kept in the file so it survives a restart
    uint64_t NextSeq = 1;
    std::deque<QueuedLine> Lines;
    std::map<std::string, uint64_t> Acked;  // every position met: the last line it took
    // Every position heard from: the last of its lines handled here, so a line sent again
    // after a drop is not handled twice.
    std::map<std::string, uint64_t> Taken;
    File Journal;
    size_t JournalLines = 0;  // lines in the file; it is written afresh when they pile up
};

// Reads fileName (a missing or damaged file gives an empty queue), takes newId when the
// file names no id of its own, and writes the file afresh.
void OpenLinkQueue(LinkQueueState& q, const std::string& fileName, const std::string& newId);
void CloseLinkQueue(LinkQueueState& q);

// A line to send: numbered, written to the file, and kept until every position has it.
const QueuedLine& QueueLine(LinkQueueState& q, std::string_view origin, std::string_view via,
                            std::string_view text);
// A position has passed the handshake: it is owed every line from now on.
void MeetPosition(LinkQueueState& q, const std::string& peer);
// The position has taken every line up to seq.
void AckLines(LinkQueueState& q, const std::string& peer, uint64_t seq);
// A line of that position's has been handled here.
void NoteTaken(LinkQueueState& q, const std::string& peer, uint64_t seq);
uint64_t LastTaken(const LinkQueueState& q, const std::string& peer);
// Whether the position still needs the line (it came neither from nor through it).
bool Owed(const LinkQueueState& q, const QueuedLine& line, const std::string& peer);
// How many lines wait for any position.
size_t LinesWaiting(const LinkQueueState& q);

}  // namespace dak
