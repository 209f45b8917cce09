// Each kind of change takes its steps in the order that keeps the files whole at every
// moment: the record before its side-file entries, a rewrite through a synced temporary
// file, the score recalculated before a rewrite so that the multiplier marks it writes are
// the new ones. The destinations come last, when the change is in the log to stay.
#include "core/log/LogCommit.h"

#include "core/EntryHooks.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "core/log/SideFiles.h"
#include "core/station/StationLink.h"
#include "geo/StateTable.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {

// The other positions get every QSO made here as it is logged or put in; a QSO that came
// from another position went to the rest from there.
void HandOver(const LogChange& c) {
    if (c.Source == ChangeSource::Link) return;
    if (c.Kind == ChangeKind::Append || c.Kind == ChangeKind::Insert)
        HandOverQso(c.Qsos.front().New.Record);
}

// The windows that show the log as a whole, for a QSO appended. Edit mode draws the rows it
// changed itself, and the recalculation of its changes has shown the totals already.
void ShowOnWindows(const LogChange& c) {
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

const LogDestination Destinations[] = {HandOver, ShowOnWindows};

void Deliver(const LogChange& change) {
    auto& s = LogCommits();
    ++s.Generation;
    for (LogDestination d : Destinations) d(change);
    if (s.Watch) s.Watch(change);
}

QsoList& List() { return LogFiles().Qsos; }

}  // namespace

LogCommitState& LogCommits() {
    static LogCommitState state;
    return state;
}

void ResetLogCommit() { LogCommits() = LogCommitState{}; }

void CommitAppend(const QsoRecord& record, uint32_t hz, ChangeSource source) {
    const size_t at = List().Count();
    const QsoNode node{record, hz, {}};
    SideFilesAheadAppended(at, node, true);
    AppendQso(record, hz);
    List().Append(record, hz, node.Identity);
    Deliver({ChangeKind::Append, source, {{NoQso, at, {}, List()[at]}}});
}

void CommitInsert(size_t position, const QsoRecord& record) {
    if (position > List().Count()) position = List().Count();
    List().Insert(position, record, 0);
    RewriteLog();
    Deliver(
        {ChangeKind::Insert, ChangeSource::EditMode, {{NoQso, position, {}, List()[position]}}});
}

void CommitCorrection(size_t position, const QsoRecord& record) {
    if (position >= List().Count()) return;
    const QsoNode old = List()[position];
    // The frequency was read on the band the QSO was logged on; on another it means nothing.
    const QsoNode now{record, old.Record.Band == record.Band ? old.FrequencyHz : 0, old.Identity};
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
    const size_t count = List().Count();
    if (position >= count) return;
    const QsoNode gone = List()[position];
    if (position == count - 1) {
        DeleteLastQso(position);
    } else if (position == 0) {
        DeleteFirstQso();
    } else {
        List().Erase(position);
        ReplaceLog(false);  // the log without it, whole; the backup keeps its meaning
    }
    EntryRecalculate();
    Deliver({ChangeKind::Delete, ChangeSource::EditMode, {{position, NoQso, gone, {}}}});
}

void CommitBandMove(size_t from, uint8_t band) {
    LogChange change{ChangeKind::BandMove, ChangeSource::EditMode, {}};
    for (size_t i = from; i < List().Count(); ++i) {
        const QsoNode& node = List()[i];
        if (node.Record.Band == band) continue;
        QsoRecord moved = node.Record;
        moved.Band = band;
        change.Qsos.push_back({i, i, node, {}});
        List().Replace(i, moved, 0);  // no longer the band it was made on
    }
    EntryRecalculate();
    ReplaceLog(true);
    for (QsoChange& q : change.Qsos) q.New = List()[q.After];
    Deliver(change);
}

}  // namespace dak
