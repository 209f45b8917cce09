// The queue file is a journal of text lines: "DAKLINK QUEUE 1 <id>", then "Q <seq> <origin>
// <via> <text>" for each line queued and "A <position> <seq>" for each acknowledgement.
// Reading it replays them; a line that does not parse is skipped, so a file cut short by a
// crash loses at most its last, partial line.
#include "core/station/LinkQueue.h"

#include <algorithm>

#include "platform/StationLinkCodec.h"

namespace dak {

namespace {
constexpr std::string_view LinkMark = "\\\\\\";
constexpr std::string_view Header = "DAKLINK QUEUE 1 ";
// Written in place of an empty Via, so the entry keeps its four words before the text and
// ReadJournal does not take the text for the via.
constexpr std::string_view NoVia = "-";
constexpr size_t ReadLimit = 700;

std::string QueueEntry(const QueuedLine& l) {
    return "Q " + std::to_string(l.Seq) + " " + l.Origin + " " +
           (l.Via.empty() ? std::string(NoVia) : l.Via) + " " + l.Text + "\n";
}
std::string AckEntry(const std::string& peer, uint64_t seq) {
    return "A " + peer + " " + std::to_string(seq) + "\n";
}

void Append(LinkQueueState& q, const std::string& entry) {
    q.Journal.SeekEnd();
    q.Journal.Write(entry.data(), entry.size());
    ++q.JournalLines;
}

// Lines every position has taken go; past the limit the oldest go too.
void Prune(LinkQueueState& q) {
    // With no position met yet, Acked is empty and any_of would find no one in need, so without
    // the second test every waiting line would be dropped.
    while (!q.Lines.empty() && !q.Acked.empty()) {
        const QueuedLine& first = q.Lines.front();
        bool needed = std::any_of(q.Acked.begin(), q.Acked.end(),
                                  [&](const auto& p) { return Owed(q, first, p.first); });
        if (needed) break;
        q.Lines.pop_front();
    }
    while (q.Lines.size() > LinkQueueLimit) q.Lines.pop_front();
}

// The whole file written afresh from what the queue holds now.
void Rewrite(LinkQueueState& q) {
    // The header has to come first, since ReadJournal takes the id from the first line alone.
    std::string bytes = std::string(Header) + q.OwnId + "\n";
    // The next number survives even when every line has gone.
    bytes += "N " + std::to_string(q.NextSeq) + "\n";
    for (const auto& [peer, seq] : q.Acked) bytes += AckEntry(peer, seq);
    for (const auto& [peer, seq] : q.Taken) bytes += "T " + peer + " " + std::to_string(seq) + "\n";
    for (const auto& l : q.Lines) bytes += QueueEntry(l);
    // Closed before the file is replaced and opened again after, so later entries are appended to
    // the new file.
    q.Journal.Close();
    IoFailure failure;
    if (!ReplaceFile(q.FileName, bytes, failure)) FatalIoError(failure, "");
    if (q.Journal.OpenReadWrite(q.FileName) != OpenResult::Ok)
        FatalIoError("open", q.FileName, q.Journal.LastError());
    // The 2 stands for the header and the N line.
    q.JournalLines = 2 + q.Acked.size() + q.Taken.size() + q.Lines.size();
}

void ReadJournal(LinkQueueState& q) {
    TextReader reader;
    if (!reader.Open(q.FileName)) return;
    std::string line;
    bool first = true;
    uint64_t lastQueued = 0;
    while (reader.ReadLine(line, ReadLimit)) {
        std::string_view rest = line;
        if (first && rest.substr(0, Header.size()) == Header &&
            StationLinkCodec::ValidId(rest.substr(Header.size()))) {
            q.OwnId = std::string(rest.substr(Header.size()));
        }
        first = false;
        std::string_view kind = TakeWord(rest);
        uint64_t seq = 0;
        if (kind == "Q") {
            QueuedLine l;
            std::string_view number = TakeWord(rest);
            std::string_view origin = TakeWord(rest);
            std::string_view via = TakeWord(rest);
            if (!ReadNumber(number, seq) || !StationLinkCodec::ValidId(origin) ||
                (via != NoVia && !StationLinkCodec::ValidId(via)) ||
                rest.substr(0, 3) != LinkMark || !PrintableText(rest) || seq <= lastQueued)
                continue;
            lastQueued = seq;
            l.Seq = seq;
            l.Origin = std::string(origin);
            l.Via = via == NoVia ? std::string() : std::string(via);
            l.Text = std::string(rest);
            q.Lines.push_back(std::move(l));
            q.NextSeq = std::max(q.NextSeq, seq + 1);
        } else if (kind == "A") {
            std::string_view peer = TakeWord(rest);
            if (!StationLinkCodec::ValidId(peer) || !ReadNumber(rest, seq)) continue;
            uint64_t& acked = q.Acked[std::string(peer)];
            acked = std::max(acked, seq);
        } else if (kind == "T") {
            std::string_view peer = TakeWord(rest);
            if (!StationLinkCodec::ValidId(peer) || !ReadNumber(rest, seq)) continue;
            uint64_t& taken = q.Taken[std::string(peer)];
            taken = std::max(taken, seq);
        } else if (kind == "N") {
            if (ReadNumber(rest, seq)) q.NextSeq = std::max(q.NextSeq, seq);
        }
    }
}
}  // namespace

bool PrintableText(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool ReadNumber(std::string_view text, uint64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

std::string_view TakeWord(std::string_view& text) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

std::string EncodeLineFrame(uint64_t seq, std::string_view origin, std::string_view text) {
    return "L " + std::to_string(seq) + " " + std::string(origin) + " " + std::string(text);
}
std::string EncodeAckFrame(uint64_t seq) { return "A " + std::to_string(seq); }
std::string EncodeReplyFrame(std::string_view text) { return "R " + std::string(text); }

bool DecodeLinkFrame(std::string_view frame, LinkFrame& f) {
    if (!PrintableText(frame)) return false;
    std::string_view rest = frame;
    std::string_view kind = TakeWord(rest);
    f = LinkFrame{};
    if (kind == "L") {
        std::string_view seq = TakeWord(rest);
        std::string_view origin = TakeWord(rest);
        if (!ReadNumber(seq, f.Seq) || !StationLinkCodec::ValidId(origin) ||
            rest.substr(0, 3) != LinkMark)
            return false;
        f.Type = LinkFrame::Kind::Line;
        f.Origin = std::string(origin);
        f.Text = std::string(rest);
    } else if (kind == "A") {
        if (!ReadNumber(rest, f.Seq)) return false;
        f.Type = LinkFrame::Kind::Ack;
    } else if (kind == "R") {
        f.Type = LinkFrame::Kind::Reply;
        f.Text = std::string(rest);
    } else {
        return false;
    }
    return true;
}

void OpenLinkQueue(LinkQueueState& q, const std::string& fileName, const std::string& newId) {
    CloseLinkQueue(q);
    q = LinkQueueState{};
    q.FileName = fileName;
    ReadJournal(q);
    // The id read from the file wins; newId serves only a file without one. If both are empty,
    // OwnId stays empty, which StartStationLink tests for.
    if (q.OwnId.empty()) q.OwnId = newId;
    // Pruned first, so the fresh file leaves out lines that every known position has acknowledged.
    Prune(q);
    Rewrite(q);
}

void CloseLinkQueue(LinkQueueState& q) {
    if (q.Journal.IsOpen()) q.Journal.Close();
}

const QueuedLine& QueueLine(LinkQueueState& q, std::string_view origin, std::string_view via,
                            std::string_view text) {
    QueuedLine l;
    l.Seq = q.NextSeq++;
    l.Origin = std::string(origin);
    l.Via = std::string(via);
    l.Text = std::string(text);
    // Written before the move below, which takes the strings out of l.
    Append(q, QueueEntry(l));
    q.Lines.push_back(std::move(l));
    Prune(q);
    return q.Lines.back();
}

void MeetPosition(LinkQueueState& q, const std::string& peer) {
    if (q.Acked.count(peer)) return;
    // A position met for the first time is owed what still waits.
    uint64_t before = q.Lines.empty() ? q.NextSeq - 1 : q.Lines.front().Seq - 1;
    // One below the oldest waiting line: if that is 12, the position starts at 11 and is owed 12.
    // With nothing waiting and NextSeq 20 it starts at 19, so the next line queued is owed.
    q.Acked[peer] = before;
    Append(q, AckEntry(peer, before));
}

void AckLines(LinkQueueState& q, const std::string& peer, uint64_t seq) {
    auto it = q.Acked.find(peer);
    // Ignores a position not met, a repeated or older number, and one not given out yet. With
    // NextSeq 10, 9 is the highest accepted; a higher one would make Owed refuse lines still to be
    // queued.
    if (it == q.Acked.end() || seq <= it->second || seq >= q.NextSeq) return;
    it->second = seq;
    Append(q, AckEntry(peer, seq));
    Prune(q);
    // Past 16384 journal lines the file shrinks to the current state, in which Prune has left at
    // most 4096 queued lines.
    if (q.JournalLines > 4 * LinkQueueLimit) Rewrite(q);
}

void NoteTaken(LinkQueueState& q, const std::string& peer, uint64_t seq) {
    // A position heard from for the first time starts at 0, below the first number given out, 1,
    // so its first line is noted.
    uint64_t& taken = q.Taken[peer];
    if (seq <= taken) return;
    taken = seq;
    Append(q, "T " + peer + " " + std::to_string(seq) + "\n");
    if (q.JournalLines > 4 * LinkQueueLimit) Rewrite(q);
}

uint64_t LastTaken(const LinkQueueState& q, const std::string& peer) {
    auto it = q.Taken.find(peer);
    return it == q.Taken.end() ? 0 : it->second;
}

bool Owed(const LinkQueueState& q, const QueuedLine& line, const std::string& peer) {
    // Keeps a line from going back to where it was logged or to the position that passed it on.
    if (line.Origin == peer || line.Via == peer) return false;
    auto it = q.Acked.find(peer);
    return it == q.Acked.end() || line.Seq > it->second;
}

size_t LinesWaiting(const LinkQueueState& q) { return q.Lines.size(); }

}  // namespace dak
