// Each kind of change takes its steps in the order that keeps the files whole at every
// moment: the side-file entries that go ahead of their record (the QSO's identity) before
// it, the record before the others, a rewrite through a synced temporary file, the score
// recalculated before a rewrite so that the multiplier marks it writes are the new ones. A
// change made here takes its identity from the station link before anything is written. The
// destinations come last, when the change is in the log to stay.
#include "core/log/LogCommit.h"

#include <string>

#include "core/EntryHooks.h"
#include "core/LogLine.h"
#include "core/RunState.h"
#include "core/Score.h"
#include "core/SuperCheck.h"
#include "core/log/LogFiles.h"
#include "core/log/SideFiles.h"
#include "core/station/StationLink.h"
#include "geo/StateTable.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {

QsoList& List() { return LogFiles().Qsos; }

// The other positions get every change made here once it is in the log; a change that came
// from one of them went to the rest from there.
void ToTheStation(const LogChange& c) {
    if (c.Source != ChangeSource::Station) StationCommitted(c);
}

// The log window's rows above the entry line, from QsoList.
void ShowLogTail() {
    const QsoList& list = List();
    const int rows = Run().EntryRow - 1;
    const size_t count = list.Count();
    for (int row = 1; row <= rows; ++row) {
        size_t back = static_cast<size_t>(rows - row + 1);
        if (back <= count)
            ShowLogLine(row, list[count - back].Record);
        else
            WriteAt(2, LogRow(row), 15, std::string(29, ' '));
    }
}

// The windows after the station's changes: the log window, the score, the multipliers still
// needed on the entry line's band, the SuperCheck2 window over the log window.
void ShowStationChanges() {
    LogCommits().WindowsDue = false;
    ShowLogTail();
    EntryShowTotals();
    EntryShowMultWindow(Run().CurrentQso);
    if (SuperCheck2Open()) RedrawSuperCheck2(Run().CurrentQso);
}

// The windows that show the log as a whole. Edit mode draws the rows it changed itself, and
// the recalculation of its changes has shown the totals already; a link message of the TNC is
// counted at the next recalculation, as it always was.
void ShowOnWindows(const LogChange& c) {
    if (c.Source == ChangeSource::Station) {
        if (LogCommits().InBatch)
            LogCommits().WindowsDue = true;
        else
            ShowStationChanges();
        return;
    }
    if (c.Kind != ChangeKind::Append) return;
    if (c.Source == ChangeSource::Link) {
        // Its multiplier is not counted now: the edit-mode key recalculates first.
        Run().LinkQsoLogged = true;
        return;
    }
    SetTextWindow(2, 3, 31, 23);
    ScrollLogLine(Run().EntryRow);
    EntryShowTotals();
    ShowStateHint(c.Qsos.front().New.Record);
}

const LogDestination Destinations[] = {ToTheStation, ShowOnWindows};

void Deliver(const LogChange& change) {
    auto& s = LogCommits();
    ++s.Generation;
    for (LogDestination d : Destinations) d(change);
    if (s.Watch) s.Watch(change);
}

// Restores the log's flush policy however the batch's writes end.
struct FlushPolicyOff {
    bool Saved = LogFiles().FlushPolicy;
    FlushPolicyOff() { LogFiles().FlushPolicy = false; }
    ~FlushPolicyOff() { LogFiles().FlushPolicy = Saved; }
};

// The batch's records after its entries: the entries synced, the records written, then
// synced once with the side files that follow them.
void WriteBatched() {
    auto& s = LogCommits();
    if (s.Batched.empty()) return;
    SyncSideFiles(true);
    auto& log = LogFiles().LogFile;
    {
        FlushPolicyOff off;
        for (const BatchedRecord& b : s.Batched) {
            if (b.Appended) {
                AppendQso(b.Record, b.Hz);
                continue;
            }
            auto bytes = b.Record.Encode();
            log.Seek(static_cast<uint64_t>(b.Position) * QsoRecord::Size);
            log.Write(bytes.data(), bytes.size());
            SideFilesEdited(b.Position, b.Old, false);
        }
    }
    s.Batched.clear();
    log.Sync();
    log.SeekEnd();
    SyncSideFiles(false);
}

// A change that rewrites or cuts the log finds every record of the batch before it written.
void WriteBatchedFirst() {
    if (LogCommits().InBatch) WriteBatched();
}

void Recalculated() {
    if (LogCommits().InBatch)
        LogCommits().RecalculateDue = true;
    else
        EntryRecalculate();
}

void DeleteAt(size_t position, ChangeSource source) {
    const size_t count = List().Count();
    const QsoNode gone = List()[position];
    WriteBatchedFirst();
    if (position == count - 1) {
        DeleteLastQso(position);
    } else if (position == 0) {
        DeleteFirstQso();
    } else {
        List().Erase(position);
        ReplaceLog(false);  // the log without it, whole; the backup keeps its meaning
    }
    Recalculated();
    Deliver({ChangeKind::Delete, source, {{position, NoQso, gone, {}}}});
}

}  // namespace

LogCommitState& LogCommits() {
    static LogCommitState state;
    return state;
}

void ResetLogCommit() { LogCommits() = LogCommitState{}; }

void CommitAppend(const QsoRecord& record, uint32_t hz, ChangeSource source) {
    StationChangeBegins();
    const size_t at = List().Count();
    const QsoNode node{record, hz, StationNewQso(record, hz)};
    SideFilesAheadAppended(at, node, true);
    AppendQso(record, hz);
    List().Append(record, hz, node.Identity);
    Deliver({ChangeKind::Append, source, {{NoQso, at, {}, List()[at]}}});
}

void CommitInsert(size_t position, const QsoRecord& record) {
    StationChangeBegins();
    if (position > List().Count()) position = List().Count();
    List().Insert(position, record, 0, StationNewQso(record, 0));
    RewriteLog();
    Deliver(
        {ChangeKind::Insert, ChangeSource::EditMode, {{NoQso, position, {}, List()[position]}}});
}

void CommitCorrection(size_t position, const QsoRecord& record) {
    if (position >= List().Count()) return;
    StationChangeBegins();
    const QsoNode old = List()[position];
    // The frequency was read on the band the QSO was logged on; on another it means nothing.
    const uint32_t hz = old.Record.Band == record.Band ? old.FrequencyHz : 0;
    const QsoNode now{record, hz, StationEditQso(old, record, hz)};
    SideFilesAheadEdited(position, now, old, true);
    WriteQsoAt(position, record);
    List().Replace(position, now.Record, now.FrequencyHz, now.Identity);
    SideFilesEdited(position, old);
    EntryRecalculate();
    Deliver({ChangeKind::Correction,
             ChangeSource::EditMode,
             {{position, position, old, List()[position]}}});
}

void CommitDelete(size_t position) {
    if (position >= List().Count()) return;
    StationChangeBegins();
    // The delete is in the station file before the log loses the record.
    StationDeleteQso(List()[position]);
    DeleteAt(position, ChangeSource::EditMode);
}

void CommitBandMove(size_t from, uint8_t band) {
    StationChangeBegins();
    LogChange change{ChangeKind::BandMove, ChangeSource::EditMode, {}};
    for (size_t i = from; i < List().Count(); ++i) {
        const QsoNode node = List()[i];
        if (node.Record.Band == band) continue;
        QsoRecord moved = node.Record;
        moved.Band = band;
        change.Qsos.push_back({i, i, node, {}});
        // No longer the band it was made on: no frequency.
        List().Replace(i, moved, 0, StationEditQso(node, moved, 0));
    }
    EntryRecalculate();
    ReplaceLog(true);
    for (QsoChange& q : change.Qsos) q.New = List()[q.After];
    Deliver(change);
}

void CommitStationAppend(const QsoRecord& record, uint32_t hz, const QsoNodeIdentity& identity) {
    auto& s = LogCommits();
    QsoRecord counted = record;
    CountMult(counted);
    const size_t at = List().Count();
    const QsoNode node{counted, hz, identity};
    SideFilesAheadAppended(at, node, !s.InBatch);
    if (s.InBatch)
        s.Batched.push_back({at, counted, hz, true, {}});
    else
        AppendQso(counted, hz);
    List().Append(counted, hz, identity);
    Deliver({ChangeKind::Append, ChangeSource::Station, {{NoQso, at, {}, List()[at]}}});
}

void CommitStationCorrection(size_t position, const QsoRecord& record, uint32_t hz,
                             const QsoNodeIdentity& identity) {
    auto& s = LogCommits();
    if (position >= List().Count()) return;
    const QsoNode old = List()[position];
    QsoRecord counted = record;
    CountQso(counted);  // its own points; the recalculation decides about dupes
    const QsoNode now{counted, hz, identity};
    SideFilesAheadEdited(position, now, old, !s.InBatch);
    if (s.InBatch)
        s.Batched.push_back({position, counted, hz, false, old});
    else
        WriteQsoAt(position, counted);
    List().Replace(position, counted, hz, identity);
    if (!s.InBatch) SideFilesEdited(position, old);
    Recalculated();
    Deliver({ChangeKind::Correction,
             ChangeSource::Station,
             {{position, position, old, List()[position]}}});
}

void CommitStationDelete(size_t position) {
    if (position < List().Count()) DeleteAt(position, ChangeSource::Station);
}

void BeginCommitBatch() {
    auto& s = LogCommits();
    s.InBatch = true;
    s.Batched.clear();
    s.RecalculateDue = s.WindowsDue = false;
}

void EndCommitBatch() {
    auto& s = LogCommits();
    if (!s.InBatch) return;
    WriteBatched();
    s.InBatch = false;
    if (s.RecalculateDue) EntryRecalculate();
    s.RecalculateDue = false;
    if (s.WindowsDue) ShowStationChanges();
}

}  // namespace dak
