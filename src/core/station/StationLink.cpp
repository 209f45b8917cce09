// The station link's behaviour. A line from another position is handled exactly as a link
// message from the TNC (LinkMessages), with its reply sent back on the connection it came
// on; only then is it acknowledged, so a drop before that gets it sent again, and the
// number already handled keeps it from being handled twice. A position that others
// connect to passes each line on to the rest; a QSO received is never handed over again.
#include "core/station/StationLink.h"

#include <algorithm>

#include "core/BottomNote.h"
#include "core/LogLine.h"
#include "core/log/LogFiles.h"
#include "core/station/LinkMessages.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "packet/InputBox.h"
#include "packet/PacketLink.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr std::string_view LinkMark = "\\\\\\";
constexpr uint8_t UpAttribute = 10, DownAttribute = 12;
constexpr size_t MessageWidth = 30;
constexpr std::string_view BandNames[6] = {"1.9", "3.5", "7", "14", "21", "28"};

// A note on the bottom row that replaces the one before it whole, however long that was.
void Tell(const std::string& text) { ShowBottomNote(text); }

// Told once: the same notice again (a retry that fails the same way) says nothing new.
void TellOnce(const std::string& text) {
    auto& s = StationLink();
    if (text == s.LastNotice) return;
    s.LastNotice = text;
    Tell(text);
}

std::string NewId() {
    uint8_t bytes[8] = {};
    auto& random = Registry().Random;
    if (!random || !random(bytes, sizeof bytes)) return {};
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (uint8_t b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

// Sends the connection every line it is owed that it has not been sent yet.
void SendPending(int connection, StationPosition& p) {
    auto& s = StationLink();
    for (const auto& l : s.Queue.Lines) {
        if (l.Seq <= p.SentUpTo) continue;
        if (Owed(s.Queue, l, p.PeerId))
            s.Line->Send(connection, EncodeLineFrame(l.Seq, l.Origin, l.Text));
        p.SentUpTo = l.Seq;
    }
}

void SendPendingAll() {
    for (auto& [connection, p] : StationLink().Positions) SendPending(connection, p);
}

// The first message of a link line: the text after its backslashes up to the next one.
std::string MessageOf(const std::string& line) {
    std::string m = line.substr(std::min(line.size(), LinkMark.size()));
    return m.substr(0, m.find('\\'));
}

// A reply for the line's sender: the call and band it is about, then the result words.
std::string ReplyText(const std::string& message, std::string_view reply) {
    LinkFields f = SplitFields(UpperText(message));
    std::string words;
    std::string_view r = reply.substr(0, 5) == "$$$SQ" ? reply.substr(5) : reply;
    for (char c : r) {
        char d = (c < 0x20 || c > 0x7E) ? ' ' : c;
        if (d == ' ' && (words.empty() || words.back() == ' ')) continue;
        words += d;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    std::string call = f[2].substr(0, 10), band = f[5].substr(0, 4);
    std::string text = call + " " + band + " " + words;
    return PrintableText(text) ? text : words;
}

void Frame(const StationEvent& e) {
    auto& s = StationLink();
    auto it = s.Positions.find(e.Connection);
    LinkFrame frame;
    if (it == s.Positions.end() || !DecodeLinkFrame(e.Frame, frame)) return;
    switch (frame.Type) {
        case LinkFrame::Kind::Line:
            // Whether it goes on is known now: the connection may be gone by the time it is
            // handled.
            s.Inbound.push_back({e.Connection, it->second.PeerId, s.Listener[e.Connection], frame});
            break;
        case LinkFrame::Kind::Ack:
            AckLines(s.Queue, it->second.PeerId, frame.Seq);
            break;
        case LinkFrame::Kind::Reply:
            // Only a refusal needs the operator: a QSO recorded there is the usual case.
            if (frame.Text.find("recorded") == std::string::npos)
                Tell("link: not logged at " + it->second.Name + ": " + frame.Text);
            break;
    }
}

// The reason a connection was closed by its checks, as the operator reads it.
std::string FailureText(LinkFailure failure) {
    switch (failure) {
        case LinkFailure::None:
            break;
        case LinkFailure::NotALink:
            return SystemText(TextName::LinkNotALink);
        case LinkFailure::SameRole:
            return SystemText(TextName::LinkSameRole);
        case LinkFailure::OwnIdentity:
            return SystemText(TextName::LinkOwnIdentity);
        case LinkFailure::Echo:
            return SystemText(TextName::LinkEcho);
        case LinkFailure::WrongKey:
            return SystemText(TextName::LinkWrongKey);
        case LinkFailure::KeyRefused:
            return SystemText(TextName::LinkKeyRefused);
        case LinkFailure::BadFrame:
            return SystemText(TextName::LinkBadFrame);
    }
    return {};
}

void Event(const StationEvent& e) {
    auto& s = StationLink();
    switch (e.Type) {
        case StationEvent::Kind::Up: {
            StationPosition p;
            p.PeerId = e.PeerId;
            p.Name = e.Text;
            MeetPosition(s.Queue, p.PeerId);
            p.SentUpTo = s.Queue.Acked[p.PeerId];
            s.Listener[e.Connection] = e.Role == LinkRole::Listener;
            s.Positions[e.Connection] = p;
            s.LastNotice.clear();
            SendPending(e.Connection, s.Positions[e.Connection]);
            break;
        }
        case StationEvent::Kind::Down: {
            auto p = s.Positions.find(e.Connection);
            // A connection its checks closed is named; one that merely ended is not.
            if (p != s.Positions.end() && e.Failure != LinkFailure::None)
                TellOnce("link: " + p->second.Name + SystemText(TextName::LinkClosedBecause) +
                         FailureText(e.Failure));
            s.Positions.erase(e.Connection);
            s.Listener.erase(e.Connection);
            break;
        }
        case StationEvent::Kind::Refused:
            TellOnce("link: " + e.Text + SystemText(TextName::LinkRefusedBecause) +
                     FailureText(e.Failure));
            break;
        case StationEvent::Kind::Frame:
            Frame(e);
            break;
        case StationEvent::Kind::Notice:
            TellOnce(e.Text);
            break;
    }
}
}  // namespace

StationLinkState& StationLink() {
    static StationLinkState state;
    return state;
}

void ResetStationLink() {
    StopStationLink();
    StationLink() = StationLinkState{};
}

std::string LinkQueueFileName() { return BaseName() + ".lnk"; }

void StartStationLink() {
    auto& s = StationLink();
    const auto& settings = Settings();
    if (s.Configured || settings.LinkAddress.empty()) return;
    if (settings.LinkKey.empty()) {
        Tell("link: LINK needs a LINKKEY in dak.cfg; the link is off");
        return;
    }
    StationLineSettings line;
    if (!SplitLinkAddress(settings.LinkAddress, line.Host, line.Port)) return;
    if (!Registry().StationLine) {
        Tell("link: no network here; the link is off");
        return;
    }
    OpenLinkQueue(s.Queue, LinkQueueFileName(), NewId());
    if (s.Queue.OwnId.empty()) {
        Tell("link: no random numbers from the system; the link is off");
        return;
    }
    if (!HashLinkKey(settings.LinkKey, line.StationKey)) {
        Tell("link: no cryptography library here; the link is off");
        return;
    }
    line.OwnId = s.Queue.OwnId;
    s.Line = Registry().StationLine(line);
    std::string error;
    if (!s.Line || !s.Line->Start(error)) {
        Tell("link: " + error);
        s.Line.reset();
        return;
    }
    s.Configured = true;
    s.IdleHandlerId = AddIdleHandler(StationLinkIdle);
    DrawStationStatus(true);
}

void StopStationLink() {
    auto& s = StationLink();
    if (s.IdleHandlerId != 0) RemoveIdleHandler(s.IdleHandlerId);
    s.IdleHandlerId = 0;
    if (s.Line) s.Line->Stop();
    s.Line.reset();
    CloseLinkQueue(s.Queue);
    s.Positions.clear();
    s.Configured = false;
}

bool StationLinkIdle() {
    auto& s = StationLink();
    if (!s.Configured) return false;
    std::vector<StationEvent> events;
    s.Line->TakeEvents(events);
    for (const auto& e : events) Event(e);
    DrawStationStatus(false);
    return !events.empty();
}

bool StationLinkPass() {
    auto& s = StationLink();
    if (!s.Configured || s.Inbound.empty()) return false;
    InboundLine in = s.Inbound.front();
    std::string m = MessageOf(in.Frame.Text);
    bool qso = UpperText(m.substr(0, 3)) == "!SQ";
    // As from the TNC: a QSO waits until edit mode has ended.
    if (qso && Screen().EditMode) return false;
    s.Inbound.pop_front();
    auto p = s.Positions.find(in.Connection);
    bool connected = p != s.Positions.end();
    if (in.Frame.Seq > LastTaken(s.Queue, in.PeerId)) {
        HandleLinkMessage(m, [&](std::string_view reply) {
            if (connected) s.Line->Send(in.Connection, EncodeReplyFrame(ReplyText(m, reply)));
        });
        // Passed on to the rest; it is theirs to log, never handed back to where it came from.
        if (in.PassOn) {
            QueueLine(s.Queue, in.Frame.Origin, in.PeerId, in.Frame.Text);
            SendPendingAll();
        }
        NoteTaken(s.Queue, in.PeerId, in.Frame.Seq);
    }
    if (connected) s.Line->Send(in.Connection, EncodeAckFrame(in.Frame.Seq));
    DrawStationStatus(false);
    return !s.Inbound.empty();
}

std::string QsoLinkLine(const QsoRecord& r) {
    std::string time = std::to_string(r.TimeHhmm % 10000);
    time.insert(0, 4 - std::min<size_t>(4, time.size()), '0');
    char s = static_cast<char>('1' + std::min<int>(r.RcvdS, 8));
    std::string report = r.Mode == 1 ? std::string{'5', s, '9'} : std::string{'5', s};
    std::string exchange(r.ExchangeText().substr(0, 3));
    exchange.erase(exchange.find_last_not_of(' ') + 1);
    std::string band = r.Band < 6 ? std::string(BandNames[r.Band]) : std::string("?");
    return std::string(LinkMark) + "!SQ," + time + "," + TrimmedCall(r) + "," + report + "," +
           exchange + "," + band;
}

void HandOverQso(const QsoRecord& record) {
    auto& s = StationLink();
    if (!s.Configured) return;
    QueueLine(s.Queue, s.Queue.OwnId, "", QsoLinkLine(record));
    SendPendingAll();
    DrawStationStatus(false);
}

void TextMessageBox() {
    std::string text;
    {
        InputBox box(10, 12, static_cast<int>(MessageWidth), "", true, "Message");
        box.Edit();
        if (!box.Escaped) text = box.Result();
    }
    if (Screen().EditMode) MarkAttribute(true);
    ShowCursor();
    // Printable ASCII only: every position shows it, and a comma would end it there.
    std::string clean;
    for (char c : text) {
        if (c >= 0x20 && c <= 0x7E && c != ',' && c != '\\') clean += c;
    }
    if (clean.empty()) return;
    std::string line = std::string(LinkMark) + "!TM," + clean.substr(0, MessageWidth);
    auto& s = StationLink();
    if (s.Configured) {
        QueueLine(s.Queue, s.Queue.OwnId, "", line);
        SendPendingAll();
    } else if (PacketLink().Started) {
        SendTncLine(line);
    } else {
        Tell("link: no LINK or TNC to send the message on");
    }
}

std::string StationStatusText() {
    auto& s = StationLink();
    if (!s.Configured) return {};
    if (!s.Positions.empty()) return "LINK UP " + std::to_string(s.Positions.size());
    size_t waiting = LinesWaiting(s.Queue);
    if (waiting == 0) return "NO LINK";
    return "NO LINK " + std::to_string(std::min<size_t>(waiting, 9999));
}

void DrawStationStatus(bool force) {
    auto& s = StationLink();
    std::string text = StationStatusText();
    if (!force && text == s.StatusShown) return;
    s.StatusShown = text;
    text.resize(StationStatusWidth, ' ');
    WriteAt(StationStatusColumn, StationStatusRow,
            s.Positions.empty() ? DownAttribute : UpAttribute, text);
}

}  // namespace dak
