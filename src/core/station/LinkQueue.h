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

// The queue's frames on the link, one text frame each: a queued line "L <seq> <origin>
// <text>", its acknowledgement "A <seq>", a reply "R <text>".
struct LinkFrame {
    enum class Kind : uint8_t { Line, Ack, Reply };
    Kind Type = Kind::Line;
    uint64_t Seq = 0;    // Line: the sender's number for it; Ack: every line up to it taken
    std::string Origin;  // Line: the position the line was first logged at
    std::string Text;    // Line: the link line ("\\\!SQ,..."); Reply: the reply's words
};
std::string EncodeLineFrame(uint64_t seq, std::string_view origin, std::string_view text);
std::string EncodeAckFrame(uint64_t seq);
std::string EncodeReplyFrame(std::string_view text);
// False for a frame that is none of the three, or carries a byte a screen would take as a
// control: it is no link message, and is ignored.
bool DecodeLinkFrame(std::string_view frame, LinkFrame& out);

// Printable ASCII only, so nothing from the link can reach the terminal raw.
bool PrintableText(std::string_view text);
// A decimal number of 1..18 digits, so it never overflows.
bool ReadNumber(std::string_view text, uint64_t& value);
// The first blank-separated word of text; text keeps what follows the blank.
std::string_view TakeWord(std::string_view& text);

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
