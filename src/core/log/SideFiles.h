// The side files beside the log: one fixed-size entry per record, each naming the record it
// belongs to, kept in step with the log by the log's own steps (appended with it and synced
// with its flush, edited in place, cut, written whole through a synced temporary and a
// rename, kept as a backup beside the log's, copied with the backups). A side file is
// advisory: a failure on one is told to the operator and never ends the program or stops
// the contest, since QsoList holds the truth and the next rewrite writes the file whole
// again. Each side file is one entry of the table in SideFiles.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/QsoList.h"
#include "formats/SystemTexts.h"
#include "platform/Files.h"

namespace dak {

struct SideFile {
    std::string_view Suffix;  // the file is the log's base name + Suffix
    TextName Label;           // what the operator's notice about it starts with
    size_t EntrySize;
    // Appends the QSO's entry, EntrySize bytes.
    void (*AppendEntry)(std::string& bytes, const QsoNode& node);
    // Whether the QSO has anything for the file: a log none of whose QSOs has gets no file.
    bool (*Holds)(const QsoNode& node);
    // What the file read at start gives the list's QSOs.
    void (*Load)(std::string_view bytes, QsoList& list);
    // Written ahead of its record, appended or edited in place, and synced before the record is
    // written, where the others follow their record: an entry that must never be missing for
    // a record the log holds (one past the log's end is cut at the next start).
    bool Ahead = false;
    // The entry of a QSO edited in place, from the QSO as it stood too; none: AppendEntry.
    void (*EditedEntry)(std::string& bytes, const QsoNode& node, const QsoNode& old) = nullptr;
};

// Every side file the log keeps.
const std::vector<const SideFile*>& SideFileTable();

struct SideFilesState {
    std::string Notice;  // the last failure on a side file, as the operator was told it
    bool Fresh = false;  // Notice came since ShowFreshSideFileNotice last drew it
};

SideFilesState& SideFiles();
void ResetSideFiles();

std::string SideFileName(const SideFile& side);        // the log's base name + Suffix
std::string SideBackupFileName(const SideFile& side);  // beside BackupFile: NAME.frq.bak
// Whether the log's files include this side file: it exists, or a QSO has an entry for it.
bool SideFileKept(const SideFile& side);
// The side file as QsoList makes it.
std::string SideFileBytes(const SideFile& side);

// At start, once the log's own checks are done: a leftover of an interrupted rewrite goes, a
// torn tail is set aside as the log's is, entries past the end of the log are cut.
void OpenSideFiles();
// What the side files hold, for QsoList's QSOs, where an entry fits its record.
void LoadSideFiles();
// The entries of node, just appended to the log at index; synced when the log was flushed.
// The side files that go ahead of their record take no part: they have their entry already.
void SideFilesAppended(size_t index, const QsoNode& node, bool sync);
// The QSO at index was overwritten in place: each entry follows where it changed (synced
// unless a batch syncs them later).
void SideFilesEdited(size_t index, const QsoNode& old, bool sync = true);
// The entries that go ahead of the record: of node, about to be appended at index, or about
// to replace old in place there; synced at once unless a batch syncs them later.
void SideFilesAheadAppended(size_t index, const QsoNode& node, bool sync);
void SideFilesAheadEdited(size_t index, const QsoNode& node, const QsoNode& old, bool sync);
// The side files that go ahead of their records, or the others, synced (a batch of changes
// syncs the first before its records are written and the others after).
void SyncSideFiles(bool ahead);
// The log was cut to count records.
void CutSideFiles(size_t count);
// Each kept side file written whole as copyBase + Suffix (the backup copies); false with the
// failure at the first that could not be.
bool CopySideFiles(const std::string& copyBase, IoFailure& failure);

// The side files' part in a rewrite of the log, step for step beside the log's own: new
// files written and synced beside them, the old ones kept as their backups, the new ones
// renamed into place. Made before the log's steps start, it decides once which side files
// take part.
class SideFileRewrite {
  public:
    SideFileRewrite();
    void WriteTemp();
    // Before the log's backup is made: an old backup of a side file goes first, so it never
    // stands beside the new backup of the log, not even after a crash between the steps.
    void DropOldBackups();
    // After the log's backup is made: each side file as it stands becomes its backup.
    void KeepBackups();
    void Commit();
    void Discard();

  private:
    struct Part {
        const SideFile* Side;
        bool Active;
        bool Written = false;
        bool Failed = false;  // a step of this rewrite failed on it
    };
    std::vector<Part> parts_;
};

// The line the operator reads about a side file (row 24), from this one place.
void ShowSideFileNotice(const std::string& text);
// Draws a notice that came while a QSO was logged once more, after the windows the logging
// redraws, so the operator sees it.
void ShowFreshSideFileNotice();

}  // namespace dak
