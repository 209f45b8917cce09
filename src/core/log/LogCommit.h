// The one way a change reaches the log. Each kind (a QSO appended, put in, corrected,
// deleted, moved to another band) is written here to the log and its side files by the
// log's atomic rules, and to QsoList and the dupe index; the score is recalculated where a
// change asks for it; then every destination in the table in LogCommit.cpp is told what
// changed, described by QSO: the windows, and the station link, which takes what the other
// positions are sent. A new destination for a change is one more entry in that table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/log/QsoList.h"
#include "formats/QsoRecord.h"

namespace dak {

enum class ChangeKind : uint8_t { Append, Insert, Correction, Delete, BandMove };

// Where a change was made: a QSO logged on this position's entry line, a change made in its
// edit mode, a QSO another position sent as a link message over the TNC, or a change another
// position of the station made, over the station link (which is never handed back to it).
enum class ChangeSource : uint8_t { EntryLine, EditMode, Link, Station };

// One QSO a change touched. A QSO put in or taken out moves every QSO after it by one; those
// moves follow from the kind and are not listed.
struct QsoChange {
    size_t Before = NoQso;  // its position before the change; NoQso for a QSO it added
    size_t After = NoQso;   // its position after; NoQso for a QSO it deleted
    QsoNode Old{};          // as it stood before (not for a QSO it added)
    QsoNode New{};          // as QsoList holds it now (not for a QSO it deleted)
};

struct LogChange {
    ChangeKind Kind = ChangeKind::Append;
    ChangeSource Source = ChangeSource::EntryLine;
    // In log order. A band move lists exactly the QSOs it moved to another band, one each.
    std::vector<QsoChange> Qsos;
};

using LogDestination = void (*)(const LogChange& change);

// A record of a batch waiting for the log: it goes there after the batch's side-file entries.
struct BatchedRecord {
    size_t Position = 0;
    QsoRecord Record{};
    uint32_t Hz = 0;
    bool Appended = false;  // at the end of the log; else in place
    QsoNode Old{};          // in place: the QSO as it stood
};

struct LogCommitState {
    uint64_t Generation = 0;  // one more for every change committed
    // Tests: told every change after the destinations.
    std::function<void(const LogChange&)> Watch;
    // A batch of changes from another position (BeginCommitBatch): the records waiting for
    // the end of the batch, and what the batch's end does once.
    bool InBatch = false;
    std::vector<BatchedRecord> Batched;
    bool RecalculateDue = false, WindowsDue = false;
};

LogCommitState& LogCommits();
void ResetLogCommit();

// A QSO at the end of the log: from the entry line, whose scoring has already set its
// points and multiplier mark, or from another position. hz: the radio's frequency, 0 none.
void CommitAppend(const QsoRecord& record, uint32_t hz, ChangeSource source);
// A QSO put in before the one at position (edit mode). It has no frequency: the radio
// never read one for it.
void CommitInsert(size_t position, const QsoRecord& record);
// The QSO at position corrected to record, any field of it; its frequency stays while its
// band does.
void CommitCorrection(size_t position, const QsoRecord& record);
void CommitDelete(size_t position);
// The QSO at position and every one after it moved to band.
void CommitBandMove(size_t from, uint8_t band);

// The same kinds as another position of the station made them (ChangeSource::Station): the
// record with the identity and version the change carries, and the QSO's own frequency. The
// QSO appended is counted at once (its points and multiplier mark before it is written);
// after anything else the score is recalculated.
void CommitStationAppend(const QsoRecord& record, uint32_t hz, const QsoNodeIdentity& identity);
void CommitStationCorrection(size_t position, const QsoRecord& record, uint32_t hz,
                             const QsoNodeIdentity& identity);
void CommitStationDelete(size_t position);

// A batch of the station's changes: the side-file entries that go ahead of their records are
// written first and synced once, then the records, synced once; the score and the windows are
// brought up to date once, at the end. A change that rewrites the log ends what waits first.
void BeginCommitBatch();
void EndCommitBatch();

}  // namespace dak
