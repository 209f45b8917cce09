// A link QSO is tested and appended exactly as the position that sent it asked, or refused
// with the reason in the reply; nothing in a message can put an out-of-range value into the
// log.
#include "core/station/LinkMessages.h"

#include "core/Dupe.h"
#include "core/RunState.h"
#include "core/log/LogCommit.h"
#include "packet/PacketLink.h"
#include "screen/Notes.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr std::string_view Introducer = "\\\\\\";
constexpr size_t TextMessageWidth = 30;
constexpr std::string_view BandNames[6] = {"1.9", "3.5", "7", "14", "21", "28"};
constexpr uint8_t DefaultReport = 8;  // S9, as every new QSO on the entry line starts
constexpr uint8_t LinkQsoPoints = 3;

LinkMessageState& State() {
    static LinkMessageState state;
    return state;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters 5..8 of the message (the field after "!SQ,") as HHMM; 0 when they are not four
// digits or not a time of day.
int16_t MessageTime(std::string_view m) {
    if (m.size() < 8) return 0;
    std::string_view t = m.substr(4, 4);
    for (char c : t) {
        if (!IsDigit(c)) return 0;
    }
    int hour = (t[0] - '0') * 10 + (t[1] - '0');
    int minute = (t[2] - '0') * 10 + (t[3] - '0');
    if (hour > 23 || minute > 59) return 0;
    return static_cast<int16_t>(hour * 100 + minute);
}

// The S digit is the report's second character; a report without one reads as S9.
uint8_t ReportIndex(std::string_view report) {
    if (report.size() < 2 || report[1] < '1' || report[1] > '9') return DefaultReport;
    return static_cast<uint8_t>(report[1] - '1');
}

std::string TakeFirstMessage() {
    std::string& buffer = State().LinkBuffer;
    // The text runs from character 4 (after the backslashes) to the next backslash.
    size_t end = 3;
    while (end < buffer.size() && buffer[end] != '\\') ++end;
    std::string m = end > 3 ? buffer.substr(3, end - 3) : std::string();
    buffer.erase(0, std::min(end, buffer.size()));
    return m;
}

void LogLinkQso(const std::string& m, const LinkFields& f, const LinkReplySink& replyTo) {
    std::string reply;
    bool ok = true;
    QsoRecord q{};
    q.Clear();
    // The date and time come from the QSO clock, so a link QSO carries the UTC date that
    // belongs to its UTC time.
    TimeStamp(q);
    if (!f[1].empty()) q.TimeHhmm = MessageTime(m);
    q.SetCall(std::string_view(f[2]).substr(0, q.Call.size()));
    q.RcvdS = ReportIndex(f[3]);
    q.SetExchange(std::string_view(f[4]).substr(0, 3));  // the whole code: LAB, NWT, YUK
    q.Mode = Run().ContestMode;
    q.Points = LinkQsoPoints;
    q.NewMult = 0;  // the next recalculation decides
    q.Cq = 0;
    int band = LinkBandIndex(f[5]);
    if (band < 0) {
        ok = false;
        reply += "band error";
    } else {
        q.Band = static_cast<uint8_t>(band);
        q.Power = Run().BandPower[static_cast<size_t>(band)];
        // The entry fields may be between their own dupe check and its use; keep their view.
        DupeState saved = Dupes();
        bool dupe = DupeCheck(q);
        Dupes() = saved;
        if (dupe) {
            ok = false;
            reply += "dupe";
        }
    }
    if (ok) {
        CommitAppend(q, 0, ChangeSource::Link);
        reply += "QSO recorded";
    }
    replyTo(reply);
}

// A note that stands until the next one: the operator may be looking away when it comes.
void ShowTextMessage(const LinkFields& f) {
    std::string text(std::string_view(f[1]).substr(0, TextMessageWidth));
    if (!text.empty()) PostNote(text, NoteKind::Alert);
}
}  // namespace

std::string LinkReplyLines(std::string_view result) {
    return "$$$SQ\r\n" + std::string(result) + "\r\n";
}

LinkMessageState& LinkMessages() { return State(); }
void ResetLinkMessages() { State() = LinkMessageState{}; }

void AppendLinkBuffer(std::string_view text) {
    std::string& buffer = State().LinkBuffer;
    if (buffer.size() >= LinkBufferLimit) return;
    buffer.append(text.substr(0, LinkBufferLimit - buffer.size()));
}

bool LinkMessageWaiting() { return !State().LinkBuffer.empty(); }

LinkFields SplitFields(std::string_view text) {
    LinkFields fields;
    size_t n = 0;
    for (char c : text) {
        if (c == ',') {
            if (++n == LinkFieldCount) break;
            continue;
        }
        if (fields[n].size() < LinkFieldLimit) fields[n] += c;
    }
    return fields;
}

int LinkBandIndex(std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    for (int b = 0; b < 6; ++b) {
        if (text == BandNames[b]) return b;
    }
    return -1;
}

void ProcessLinkMessage() {
    if (State().LinkBuffer.empty()) return;
    std::string m = UpperText(TakeFirstMessage());
    std::string_view command = std::string_view(m).substr(0, 3);
    if (command == "!SQ" && Screen().EditMode) {
        // Handled again once edit mode has ended, behind the messages already waiting.
        AppendLinkBuffer(std::string(Introducer) + m);
        return;
    }
    // Both lines end in CR LF, so a terminal at the other end shows "$$$SQ" and the result
    // on lines of their own instead of writing one reply over the last; this position's own
    // terminal shows what was answered for it.
    HandleLinkMessage(m, [](std::string_view result) {
        std::string lines = LinkReplyLines(result);
        SendTncText(lines);
        ShowInTerminal(lines);
    });
}

void HandleLinkMessage(const std::string& message, const LinkReplySink& replyTo) {
    std::string m = UpperText(message);
    LinkFields f = SplitFields(m);
    std::string_view command = std::string_view(m).substr(0, 3);
    if (command == "!SQ") {
        LogLinkQso(m, f, replyTo);
    } else if (command == "!TM") {
        ShowTextMessage(f);
    }
}

}  // namespace dak
