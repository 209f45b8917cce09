// The host of the station's replication engine. It keeps the engine's contract: at start the
// engine learns the log (each QSO with the identity its side file gave it) and the station
// file, and what a crash left half done is finished; a change made here takes its identity
// and version first, the station file is saved before a delete or a number past the reserved
// ones, and the engine is told only once the change is in the log; the changes the others
// send are committed as one batch, with one sync, before anything else reaches the engine,
// and never in edit mode, whose view of the log they would move.
#include "core/station/StationLink.h"

#include <algorithm>
#include <set>

#include "core/EntryHooks.h"
#include "core/LogLine.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "core/log/LogIdentities.h"
#include "core/station/ReceivedCheck.h"
#include "core/station/StationFile.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "packet/InputBox.h"
#include "packet/PacketLink.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/Services.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr std::string_view LinkMark = "\\\\\\";
constexpr uint8_t UpAttribute = 10, DownAttribute = 12;
constexpr size_t MessageWidth = 30;
constexpr size_t EventsAtOnce = 64;  // a pass takes at most these, so a key never waits long
// The changes of the frames waiting one after another make one batch, up to this many: a
// catch-up comes as a frame for each bucket of identities, and each batch costs a sync.
constexpr size_t BatchLimit = 1024;
constexpr uint64_t TickMs = 1000;

// The version of a change: UTC milliseconds, from the clock the QSOs are stamped by.
uint64_t UtcMs() {
    Clock* clock = Platform().Time;
    if (!clock) return 0;
    CivilTime t = clock->UtcNow();
    // Days since 1970-01-01 of the civil date (the proleptic Gregorian calendar).
    int y = t.Year - (t.Month <= 2 ? 1 : 0);
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (t.Month + (t.Month > 2 ? -3 : 9)) + 2) / 5 + t.Day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    int64_t seconds = days * 86400 + t.Hour * 3600 + t.Minute * 60 + t.Second;
    return seconds > 0 ? static_cast<uint64_t>(seconds) * 1000 : 0;
}

uint64_t MonotonicMs() {
    Clock* clock = Platform().Time;
    return clock ? clock->MonotonicMs() : 0;
}

QsoList& List() { return LogFiles().Qsos; }

// Told once for each place until something changes there: a retry that fails the same way
// says nothing new.
void TellOnce(const std::string& place, const std::string& text) {
    auto& told = StationLink().Told[place];
    if (told == text) return;
    told = text;
    PostNote(text, NoteKind::Alert);
}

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

std::string RefusalText(QsoRefusal why) {
    switch (why) {
        case QsoRefusal::None:
            break;
        case QsoRefusal::Call:
            return SystemText(TextName::StationRefusedCall);
        case QsoRefusal::Exchange:
            return SystemText(TextName::StationRefusedExchange);
        case QsoRefusal::Band:
            return SystemText(TextName::StationRefusedBand);
        case QsoRefusal::Mode:
            return SystemText(TextName::StationRefusedMode);
        case QsoRefusal::Time:
            return SystemText(TextName::StationRefusedTime);
        case QsoRefusal::Report:
            return SystemText(TextName::StationRefusedReport);
        case QsoRefusal::Power:
            return SystemText(TextName::StationRefusedPower);
        case QsoRefusal::Flag:
            return SystemText(TextName::StationRefusedFlag);
    }
    return {};
}

// The station file as the engine holds it now, with change's delete if it is one. A failure
// is told, and the file is saved again with the next change.
bool SaveStation(const StationChange* change) {
    auto& e = StationLink().Engine;
    IoFailure failure;
    if (SaveStationFile(StationFileName(), e.OwnId, e.Reserved, StationFileDeletes(e, change),
                        failure))
        return true;
    e.StationFileDirty = true;
    PostNote(FilledText(TextName::StationFileFailed,
                        {failure.Path, failure.Operation + ": " + ErrorText(failure.Error)}),
             NoteKind::Alert);
    return false;
}

void Handle(EngineOutput out) {
    auto& s = StationLink();
    if (s.Line) {
        for (auto& f : out.Frames) s.Line->Send(f.Connection, std::move(f.Bytes));
    }
    for (const RefusalNote& r : out.Refused) {
        std::string what = TrimmedCall(r.Record) + " " + BandText(r.Record.Band);
        what.erase(what.find_last_not_of(' ') + 1);
        PostNote(
            FilledText(TextName::StationNotLogged, {what, PositionName(r.At), RefusalText(r.Why)}),
            NoteKind::Alert);
    }
    for (const StationText& t : out.Texts)
        PostNote(
            FilledText(TextName::StationTextFrom, {UpperText(t.Text), PositionName(t.Position)}),
            NoteKind::Alert);
    for (auto& c : out.Apply) s.Apply.push_back(std::move(c));
}

// One change from another position into the log; false when it could not be committed (it
// comes again with the next catch-up).
bool ApplyOne(const StationChange& c) {
    auto& e = StationLink().Engine;
    if (StationFileNeeded(e, c) && !SaveStation(&c)) return false;
    const size_t at = FindIdentity(c.Id);
    if (c.Value.Deleted) {
        if (at != NoQso) CommitStationDelete(at);
        return true;
    }
    const QsoNodeIdentity identity = NodeIdentity({c.Id, c.Version});
    if (identity.Origin == 0 || identity.VersionAt == 0) return false;
    // Its points and multiplier mark are this log's to count; its memo number this log's own.
    QsoRecord record = c.Value.Record;
    record.Points = 0;
    record.NewMult = 0;
    record.MemoNo = at == NoQso ? 0 : List()[at].Record.MemoNo;
    if (at == NoQso)
        CommitStationAppend(record, c.Value.Hz, identity);
    else
        CommitStationCorrection(at, record, c.Value.Hz, identity);
    return true;
}

// Ends the batch however its commits end.
struct Batch {
    Batch() { BeginCommitBatch(); }
    ~Batch() { LogCommits().InBatch = false; }
};

// The changes the engine handed out, committed as one batch. Of two changes of one QSO only
// the one that wins is committed; the other is reported as its winner went, and loses.
void CommitApply() {
    auto& s = StationLink();
    std::vector<StationChange> batch;
    batch.swap(s.Apply);
    std::map<QsoIdentity, size_t> winner;
    for (size_t i = 0; i < batch.size(); ++i) {
        auto [it, fresh] = winner.try_emplace(batch[i].Id, i);
        const StationChange& w = batch[it->second];
        if (!fresh &&
            Wins(batch[i].Version, ValueHash(batch[i].Value), w.Version, ValueHash(w.Value)))
            it->second = i;
    }
    std::map<QsoIdentity, bool> done;
    {
        Batch b;
        for (const auto& [id, i] : winner) done[id] = ApplyOne(batch[i]);
        EndCommitBatch();
    }
    std::vector<AppliedChange> results;
    for (const StationChange& c : batch) results.push_back({c, done[c.Id]});
    Handle(Applied(s.Engine, results));
}

void Event(const StationEvent& ev) {
    auto& s = StationLink();
    switch (ev.Type) {
        case StationEvent::Kind::Up: {
            uint64_t position = 0;
            if (!ParsePosition(ev.PeerId, position)) return;
            s.Connections[ev.Connection] = {position, ev.Text};
            s.Names[position] = ev.Text;
            s.Told.erase(ev.Text);
            Handle(PeerUp(s.Engine, ev.Connection, position, UtcMs()));
            break;
        }
        case StationEvent::Kind::Down: {
            auto c = s.Connections.find(ev.Connection);
            if (c == s.Connections.end()) return;
            // A connection its checks closed is named; one that merely ended is not.
            if (ev.Failure != LinkFailure::None)
                TellOnce(c->second.Name, "link: " + c->second.Name +
                                             SystemText(TextName::LinkClosedBecause) +
                                             FailureText(ev.Failure));
            PeerDown(s.Engine, ev.Connection);
            s.Connections.erase(c);
            break;
        }
        case StationEvent::Kind::Frame:
            if (s.Connections.count(ev.Connection))
                Handle(FrameIn(s.Engine, ev.Connection, ev.Frame, UtcMs()));
            break;
        case StationEvent::Kind::Refused:
            TellOnce(ev.Text, "link: " + ev.Text + SystemText(TextName::LinkRefusedBecause) +
                                  FailureText(ev.Failure));
            break;
        case StationEvent::Kind::Notice:
            switch (ev.Notice) {
                case LinkNotice::CannotListen:
                    TellOnce(ev.Text, FilledText(TextName::StationCannotListen,
                                                 {ev.Text, ev.Reason,
                                                  std::to_string(LinkListenRetryMs / 1000)}));
                    break;
                case LinkNotice::Listening:
                    s.Told.erase(ev.Text);
                    PostNote(FilledText(TextName::StationListening, {ev.Text}), NoteKind::Info);
                    break;
                case LinkNotice::CannotReach:
                    TellOnce(ev.Text,
                             FilledText(TextName::StationCannotReach, {ev.Text, ev.Reason}));
                    break;
            }
            break;
    }
}

// The engine learns the log and the station file; what a crash left half done is finished.
void LoadLog(uint64_t freshId) {
    auto& s = StationLink();
    std::vector<LoadedQso> log;
    log.reserve(List().Count());
    for (const QsoNode& n : List())
        log.push_back(
            {{NodeMatch(n.Identity), EntryIdentity(n.Identity)}, {false, n.Record, n.FrequencyHz}});
    StartEngine(s.Engine,
                [](const QsoRecord& r) { return CheckReceivedQso(r, Run().ContestMode); });
    LoadResult r = LoadEngine(s.Engine, log, ReadStationFile(StationFileName()), freshId, UtcMs());
    for (const auto& [i, c] : r.Identify) List().SetIdentity(i, NodeIdentity({c.Id, c.Version}));
    if (s.Engine.StationFileDirty && SaveStation(nullptr)) s.Engine.StationFileDirty = false;
    if (!r.Remove.empty()) {
        // A delete a crash cut short, or a second copy of a QSO: the log is written without it.
        for (auto it = r.Remove.rbegin(); it != r.Remove.rend(); ++it) List().Erase(*it);
        ReplaceLog(false);
        EntryRecalculate();
        SetTextWindow(2, 3, 31, 23);
        ShowRecentQsos();
        PostNote(FilledText(TextName::StationHalfDone, {std::to_string(r.Remove.size())}),
                 NoteKind::Alert);
        return;
    }
    if (List().Empty() || (LogIdentities().InStep && r.Identify.empty())) return;
    IoFailure failure;
    if (!ReplaceFile(IdentityFileName(), SideFileBytes(IdentitySideFile), failure))
        ShowSideFileNotice(
            FilledText(TextName::SideFileTrouble,
                       {SystemText(TextName::SideFileIdentities),
                        failure.Operation + " " + failure.Path + ": " + ErrorText(failure.Error)}));
}

uint64_t FreshId() {
    auto& random = Registry().Random;
    uint64_t id = 0;
    for (int tries = 0; id == 0 && tries < 4; ++tries) {
        uint8_t bytes[8] = {};
        if (!random || !random(bytes, sizeof bytes)) return 0;
        for (uint8_t b : bytes) id = id << 8 | b;
    }
    return id;
}

void StationWindowRow(int row, const StationRow& r) {
    constexpr int Left = 12;
    std::string name = r.Own ? SystemText(TextName::StationThisPosition) : PositionName(r.Position);
    name = Padded(CutAtWord(name, 23), 24);
    std::string band = r.StatusKnown && r.Band < BandCount ? BandText(r.Band) : "--";
    std::string mode = !r.StatusKnown ? "--" : r.Mode == 1 ? "CW" : "SSB";
    std::string qsos = std::to_string(r.Qsos);
    std::string last = r.Last.Month == 0 ? "--" : TimeText(r.Last);
    WriteAt(Left, row, r.Own ? 14 : 15, name);
    WriteAt(Left + 24, row, 15, band);
    WriteAt(Left + 31, row, 15, mode);
    WriteAt(Left + 38 + 5 - static_cast<int>(std::min<size_t>(qsos.size(), 5)), row, 15,
            qsos.substr(0, 5));
    WriteAt(Left + 45, row, 15, last);
    WriteAt(Left + 51, row, r.Reachable ? 10 : 12,
            SystemText(r.Reachable ? TextName::StationReachable : TextName::StationUnreachable));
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

std::string StationFileName() { return BaseName() + ".lnk"; }

std::string PositionName(uint64_t position) {
    auto& s = StationLink();
    auto it = s.Names.find(position);
    if (it != s.Names.end()) return it->second;
    return PositionText(position).substr(8);
}

void StartStationLink() {
    auto& s = StationLink();
    const auto& settings = Settings();
    if (s.Configured || settings.LinkAddress.empty()) return;
    if (settings.LinkKey.empty()) {
        PostNote(SystemText(TextName::StationNeedsKey), NoteKind::Alert);
        return;
    }
    StationLineSettings line;
    if (!ParseLinkLine(settings.LinkAddress, line.Endpoints)) return;
    if (!Registry().StationLine) {
        PostNote(SystemText(TextName::StationNoNetwork), NoteKind::Alert);
        return;
    }
    uint64_t fresh = FreshId();
    if (fresh == 0) {
        PostNote(SystemText(TextName::StationNoRandom), NoteKind::Alert);
        return;
    }
    if (!HashLinkKey(settings.LinkKey, line.StationKey)) {
        PostNote(SystemText(TextName::LinkNoCrypto), NoteKind::Alert);
        return;
    }
    LoadLog(fresh);
    line.OwnId = PositionText(s.Engine.OwnId);
    s.Line = Registry().StationLine(line);
    std::string error;
    if (!s.Line || !s.Line->Start(error)) {
        PostNote(FilledText(TextName::StationNotStarted, {error}), NoteKind::Alert);
        s.Line.reset();
        return;
    }
    s.Configured = true;
    s.TickedMs = MonotonicMs();
    s.IdleHandlerId = AddIdleHandler(StationLinkIdle);
    DrawStationStatus(true);
}

void StopStationLink() {
    auto& s = StationLink();
    if (s.IdleHandlerId != 0) RemoveIdleHandler(s.IdleHandlerId);
    s.IdleHandlerId = 0;
    if (s.Line) s.Line->Stop();
    s.Line.reset();
    s.Connections.clear();
    s.Waiting.clear();
    s.Configured = false;
}

bool StationLinkIdle() {
    auto& s = StationLink();
    if (!s.Configured) return false;
    bool worked = false;
    // Past the line's own limit the events wait in the line, which then stops reading.
    if (s.Waiting.size() < StationInboxLimit) {
        std::vector<StationEvent> events;
        s.Line->TakeEvents(events);
        worked = !events.empty();
        for (auto& e : events) s.Waiting.push_back(std::move(e));
    }
    const uint64_t now = MonotonicMs();
    if (now - s.TickedMs >= TickMs) {
        s.TickedMs = now;
        Handle(Tick(s.Engine, UtcMs()));
        const QsoRecord& q = Run().CurrentQso;
        if (q.Band != s.StatusBand || Run().ContestMode != s.StatusMode) {
            s.StatusBand = q.Band;
            s.StatusMode = Run().ContestMode;
            Handle(SetOwnStatus(s.Engine, q.Band, Run().ContestMode, UtcMs()));
        }
    }
    WakeForegroundBy(s.TickedMs + TickMs);
    DrawStationStatus(false);
    return worked;
}

bool StationLinkPass() {
    auto& s = StationLink();
    if (!s.Configured || Screen().EditMode) return false;
    if (!s.Apply.empty()) {
        CommitApply();
    } else {
        // A batch being made goes on while frames follow, past the pass's own share of events.
        for (size_t n = 0; !s.Waiting.empty(); ++n) {
            bool batching = !s.Apply.empty() && s.Apply.size() < BatchLimit &&
                            s.Waiting.front().Type == StationEvent::Kind::Frame &&
                            n < StationInboxLimit;
            if (n >= EventsAtOnce && !batching) break;
            if (!s.Apply.empty() && !batching) break;
            StationEvent ev = std::move(s.Waiting.front());
            s.Waiting.pop_front();
            Event(ev);
        }
        if (!s.Apply.empty()) CommitApply();
    }
    DrawStationStatus(false);
    return !s.Waiting.empty() || !s.Apply.empty();
}

void StationChangeBegins() { StationLink().Prepared.clear(); }

QsoNodeIdentity StationNewQso(const QsoRecord& record, uint32_t hz) {
    auto& s = StationLink();
    if (!s.Configured) return {};
    StationChange c = NewQso(s.Engine, {false, record, hz}, UtcMs());
    if (StationFileNeeded(s.Engine, c)) SaveStation(&c);
    s.Prepared.push_back(c);
    return NodeIdentity({c.Id, c.Version});
}

QsoNodeIdentity StationEditQso(const QsoNode& old, const QsoRecord& record, uint32_t hz) {
    auto& s = StationLink();
    if (!s.Configured || old.Identity.Origin == 0) return old.Identity;
    StationChange c;
    if (!EditQso(s.Engine, EntryIdentity(old.Identity).Id, {false, record, hz}, UtcMs(), c))
        return old.Identity;
    if (StationFileNeeded(s.Engine, c)) SaveStation(&c);
    s.Prepared.push_back(c);
    return NodeIdentity({c.Id, c.Version});
}

void StationDeleteQso(const QsoNode& gone) {
    auto& s = StationLink();
    if (!s.Configured || gone.Identity.Origin == 0) return;
    StationChange c;
    if (!DeleteQso(s.Engine, EntryIdentity(gone.Identity).Id, UtcMs(), c)) return;
    if (StationFileNeeded(s.Engine, c)) SaveStation(&c);
    s.Prepared.push_back(c);
}

void StationCommitted(const LogChange&) {
    auto& s = StationLink();
    std::vector<StationChange> prepared;
    prepared.swap(s.Prepared);
    for (const StationChange& c : prepared) Handle(Committed(s.Engine, c));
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
    // Printable ASCII only: every position shows it, and a comma would end it over the TNC.
    std::string clean;
    for (char c : text) {
        if (c >= 0x20 && c <= 0x7E && c != ',' && c != '\\') clean += c;
    }
    if (clean.empty()) return;
    clean = clean.substr(0, MessageWidth);
    auto& s = StationLink();
    if (s.Configured) {
        Handle(SendText(s.Engine, clean, UtcMs()));
    } else if (PacketLink().Started) {
        SendTncLine(std::string(LinkMark) + "!TM," + clean);
    } else {
        PostNote(SystemText(TextName::StationNoTextLine), NoteKind::Alert);
    }
}

void ShowStationWindow() {
    auto& s = StationLink();
    constexpr int Left = 10, Right = 71, Top = 4;
    constexpr size_t MostRows = 15;
    std::vector<StationRow> rows;
    if (s.Configured) rows = StationRows(s.Engine, UtcMs());
    size_t shown = std::min(rows.size(), MostRows);
    int bottom = Top + 3 + static_cast<int>(std::max<size_t>(shown, 1));
    HideCursor();
    MarkAttribute(false);
    OpenPopup(Left, Top, Right, bottom, SystemText(TextName::StationWindowTitle), 4, 4);
    ClearTextWindow();
    const int header = Top + 1;
    WriteAt(Left + 2, header, 11, SystemText(TextName::StationColumns));
    if (rows.empty()) WriteAt(Left + 2, header + 2, 7, SystemText(TextName::StationNoLink));
    for (size_t i = 0; i < shown; ++i) StationWindowRow(header + 2 + static_cast<int>(i), rows[i]);
    if (rows.size() > shown)
        WriteAt(Left + 2, bottom, 14,
                FilledText(TextName::StationMoreRows, {std::to_string(rows.size() - shown)}));
    WaitKey();
    ClosePopup();
    if (Screen().EditMode) MarkAttribute(true);
    ShowCursor();
}

std::string StationStatusText() {
    auto& s = StationLink();
    if (!s.Configured) return {};
    if (!s.Connections.empty()) return "LINK UP " + std::to_string(s.Connections.size());
    return "NO LINK";
}

void DrawStationStatus(bool force) {
    auto& s = StationLink();
    std::string text = StationStatusText();
    if (!force && text == s.StatusShown) return;
    s.StatusShown = text;
    text.resize(StationStatusWidth, ' ');
    WriteAt(StationStatusColumn, StationStatusRow,
            s.Connections.empty() ? DownAttribute : UpAttribute, text);
}

}  // namespace dak
