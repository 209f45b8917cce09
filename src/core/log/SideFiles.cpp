// The steps every side file takes with the log, written once for the table of side files.
#include "core/log/SideFiles.h"

#include "core/log/LogFiles.h"
#include "core/log/LogFrequencies.h"
#include "core/log/LogIdentities.h"
#include "platform/Exit.h"
#include "screen/Notes.h"
#include "screen/Screen.h"

namespace dak {

namespace {

// A step on a side file: a failure that would end the program on the log is told and the
// step left undone, since every entry names its record and QsoList still holds the truth.
template <typename F>
bool SideStep(const SideFile& side, F f) {
    try {
        f();
        return true;
    } catch (ProgramExit& e) {
        if (e.Status != ExitIoError) throw;
        std::string why = e.Message;
        std::string prefix = ReportName() + ": I/O error: ";
        if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
        ShowSideFileNotice(FilledText(TextName::SideFileTrouble, {SystemText(side.Label), why}));
        return false;
    }
}

void Tell(const SideFile& side, const IoFailure& failure) {
    ShowSideFileNotice(FilledText(TextName::SideFileTrouble,
                                  {SystemText(side.Label), failure.Operation + " " + failure.Path +
                                                               ": " + ErrorText(failure.Error)}));
}

bool AnyHeld(const SideFile& side) {
    for (const QsoNode& n : LogFiles().Qsos)
        if (side.Holds(n)) return true;
    return false;
}

// Entries from..to (exclusive) as QsoList holds them; past its end, none.
std::string Entries(const SideFile& side, size_t from, size_t to) {
    const QsoList& list = LogFiles().Qsos;
    std::string bytes;
    bytes.reserve((to > from ? to - from : 0) * side.EntrySize);
    for (size_t i = from; i < to && i < list.Count(); ++i) side.AppendEntry(bytes, list[i]);
    bytes.resize((to > from ? to - from : 0) * side.EntrySize, '\0');
    return bytes;
}

std::string EntryOf(const SideFile& side, const QsoNode& node) {
    std::string bytes;
    side.AppendEntry(bytes, node);
    return bytes;
}

// The side file created whole, the way every file the logger replaces is put in place.
void CreateWhole(const SideFile& side, const std::string& bytes) {
    IoFailure failure;
    if (!ReplaceFile(SideFileName(side), bytes, failure)) Tell(side, failure);
}

// entry written at index of the open side file; the entries before it that the file lacks
// (a write that failed, a crash between the log and its side file) are filled in from QsoList.
void PutEntry(const SideFile& side, File& f, size_t index, const std::string& entry) {
    uint64_t have = f.Size() / side.EntrySize;
    size_t from = have < index ? static_cast<size_t>(have) : index;
    std::string bytes = Entries(side, from, index) + entry;
    f.Seek(from * side.EntrySize);
    f.Write(bytes.data(), bytes.size());
}

// The entry of the last record, at index: anything after it is cut.
void WriteEntryAt(const SideFile& side, size_t index, const std::string& entry, bool sync) {
    const std::string name = SideFileName(side);
    SideStep(side, [&] {
        File f;
        OpenResult r = f.OpenReadWrite(name);
        if (r == OpenResult::NotFound) {
            f.Close();
            CreateWhole(side, Entries(side, 0, index) + entry);
            return;
        }
        if (r != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        PutEntry(side, f, index, entry);
        uint64_t end = (index + 1) * side.EntrySize;
        if (f.Size() > end) f.Truncate(end);
        if (sync) f.Sync();
        f.Close();
    });
}

void OpenSideFile(const SideFile& side) {
    const std::string name = SideFileName(side);
    const std::string temp = TempFileName(name);
    if (FileExists(temp) && SideStep(side, [&] { RemoveFile(temp); }))
        AddStartNotice(FilledText(TextName::NoticeInterruptedSave, {temp, name}));
    if (!FileExists(name)) return;
    SideStep(side, [&] {
        File f;
        if (f.OpenReadWrite(name) != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        SetAsideTornTail(f, side.EntrySize);
        // Entries for records the log no longer holds (a crash between cutting the log and
        // cutting its side file) belong to no QSO.
        uint64_t records = LogRecordCount();
        if (f.Size() > records * side.EntrySize) {
            f.Truncate(records * side.EntrySize);
            f.Sync();
        }
        f.Close();
    });
}

void LoadSideFile(const SideFile& side) {
    const std::string name = SideFileName(side);
    if (!FileExists(name)) return;
    std::string bytes;
    bool read = SideStep(side, [&] {
        File f;
        if (f.OpenRead(name) != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        bytes.resize(static_cast<size_t>(f.Size()));
        bytes.resize(f.Read(bytes.data(), bytes.size()));
        f.Close();
    });
    if (read) side.Load(bytes, LogFiles().Qsos);
}

// The entry of node edited in place at index, from old as it stood.
void EditEntry(const SideFile& side, size_t index, const QsoNode& node, const QsoNode& old,
               bool sync) {
    if (index >= LogFiles().Qsos.Count()) return;
    std::string now = EntryOf(side, node);
    if (now == EntryOf(side, old) || !(SideFileKept(side) || side.Holds(node))) return;
    if (side.EditedEntry) {
        now.clear();
        side.EditedEntry(now, node, old);
    }
    const std::string name = SideFileName(side);
    if (!FileExists(name)) {
        // Made whole from QsoList, which holds node already unless it goes ahead of it.
        CreateWhole(side, Entries(side, 0, index) + now +
                              Entries(side, index + 1, LogFiles().Qsos.Count()));
        return;
    }
    SideStep(side, [&] {
        File f;
        if (f.OpenReadWrite(name) != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        PutEntry(side, f, index, now);
        if (sync) f.Sync();
        f.Close();
    });
}

void SyncSideFile(const SideFile& side) {
    const std::string name = SideFileName(side);
    if (!FileExists(name)) return;
    SideStep(side, [&] {
        File f;
        if (f.OpenReadWrite(name) != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        f.Sync();
        f.Close();
    });
}

void CutSideFile(const SideFile& side, size_t count) {
    const std::string name = SideFileName(side);
    if (!FileExists(name)) return;
    SideStep(side, [&] {
        File f;
        if (f.OpenReadWrite(name) != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        if (f.Size() > count * side.EntrySize) {
            f.Truncate(count * side.EntrySize);
            f.Sync();
        }
        f.Close();
    });
}

}  // namespace

const std::vector<const SideFile*>& SideFileTable() {
    static const std::vector<const SideFile*> table = {&FrequencySideFile, &IdentitySideFile};
    return table;
}

SideFilesState& SideFiles() {
    static SideFilesState state;
    return state;
}

void ResetSideFiles() {
    SideFiles() = SideFilesState{};
    ResetLogIdentities();
}

std::string SideFileName(const SideFile& side) { return BaseName() + std::string(side.Suffix); }
std::string SideBackupFileName(const SideFile& side) { return SideFileName(side) + ".bak"; }

bool SideFileKept(const SideFile& side) { return FileExists(SideFileName(side)) || AnyHeld(side); }

std::string SideFileBytes(const SideFile& side) {
    return Entries(side, 0, LogFiles().Qsos.Count());
}

void OpenSideFiles() {
    for (const SideFile* side : SideFileTable()) OpenSideFile(*side);
}

void LoadSideFiles() {
    for (const SideFile* side : SideFileTable()) LoadSideFile(*side);
}

void SideFilesAppended(size_t index, const QsoNode& node, bool sync) {
    for (const SideFile* side : SideFileTable()) {
        // A log that never had anything for the file gets none until something comes.
        if (side->Ahead || (!side->Holds(node) && !FileExists(SideFileName(*side)))) continue;
        WriteEntryAt(*side, index, EntryOf(*side, node), sync);
    }
}

void SideFilesEdited(size_t index, const QsoNode& old, bool sync) {
    const QsoList& list = LogFiles().Qsos;
    if (index >= list.Count()) return;
    for (const SideFile* side : SideFileTable()) {
        if (!side->Ahead) EditEntry(*side, index, list[index], old, sync);
    }
}

void SideFilesAheadAppended(size_t index, const QsoNode& node, bool sync) {
    for (const SideFile* side : SideFileTable()) {
        if (!side->Ahead || (!side->Holds(node) && !FileExists(SideFileName(*side)))) continue;
        WriteEntryAt(*side, index, EntryOf(*side, node), sync);
    }
}

void SideFilesAheadEdited(size_t index, const QsoNode& node, const QsoNode& old, bool sync) {
    for (const SideFile* side : SideFileTable()) {
        if (side->Ahead) EditEntry(*side, index, node, old, sync);
    }
}

void SyncSideFiles(bool ahead) {
    for (const SideFile* side : SideFileTable()) {
        if (side->Ahead == ahead) SyncSideFile(*side);
    }
}

void CutSideFiles(size_t count) {
    for (const SideFile* side : SideFileTable()) CutSideFile(*side, count);
}

bool CopySideFiles(const std::string& copyBase, IoFailure& failure) {
    for (const SideFile* side : SideFileTable()) {
        if (!SideFileKept(*side)) continue;
        if (!ReplaceFile(copyBase + std::string(side->Suffix), SideFileBytes(*side), failure))
            return false;
    }
    return true;
}

SideFileRewrite::SideFileRewrite() {
    for (const SideFile* side : SideFileTable()) parts_.push_back({side, SideFileKept(*side)});
}

void SideFileRewrite::WriteTemp() {
    for (Part& p : parts_) {
        if (!p.Active) continue;
        IoFailure failure;
        p.Written = WriteTempFile(SideFileName(*p.Side), SideFileBytes(*p.Side), failure);
        if (p.Written) continue;
        p.Failed = true;
        Tell(*p.Side, failure);
    }
}

void SideFileRewrite::DropOldBackups() {
    // A side file that takes no part has a backup all the same when an earlier log had it:
    // that backup belongs to the log's old backup and goes with it.
    for (Part& p : parts_) {
        const std::string backup = SideBackupFileName(*p.Side);
        if (FileExists(backup) && !SideStep(*p.Side, [&] { RemoveFile(backup); })) p.Failed = true;
    }
}

void SideFileRewrite::KeepBackups() {
    for (Part& p : parts_) {
        if (!p.Active || !FileExists(SideFileName(*p.Side))) continue;
        IoFailure failure;
        if (KeepAsBackup(SideFileName(*p.Side), SideBackupFileName(*p.Side), failure)) continue;
        p.Failed = true;
        Tell(*p.Side, failure);
    }
}

void SideFileRewrite::Commit() {
    bool mended = false, failed = false;
    for (Part& p : parts_) {
        failed = failed || p.Failed;
        if (!p.Written) continue;
        p.Written = false;
        IoFailure failure;
        if (CommitTempFile(SideFileName(*p.Side), failure)) {
            mended = true;
            continue;
        }
        DiscardTempFile(SideFileName(*p.Side));
        Tell(*p.Side, failure);
        failed = true;
    }
    // The side files are whole and in step again: what went wrong before is mended.
    if (mended && !failed) SideFiles().Notice.clear();
}

void SideFileRewrite::Discard() {
    for (Part& p : parts_) {
        if (!p.Written) continue;
        p.Written = false;
        DiscardTempFile(SideFileName(*p.Side));
    }
}

void ShowSideFileNotice(const std::string& text) {
    SideFiles().Notice = text;
    SideFiles().Fresh = true;
    PostNote(text, NoteKind::Alert);
}

void ShowFreshSideFileNotice() {
    // The note stands on the row until the next one; nothing more to draw.
    SideFiles().Fresh = false;
}

}  // namespace dak
