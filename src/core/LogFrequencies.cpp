// The side file of exact frequencies, written beside the log by the same steps as the log.
#include "core/LogFrequencies.h"

#include <vector>

#include "core/LogFiles.h"
#include "formats/FrequencyFile.h"
#include "formats/SystemTexts.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "screen/Notes.h"
#include "screen/Screen.h"

namespace dak {

namespace {

// A step on the side file: a failure that would end the program on the log is told and the
// step left undone, since every entry names its record and QsoList still holds the truth.
template <typename F>
bool SideStep(F f) {
    try {
        f();
        return true;
    } catch (ProgramExit& e) {
        if (e.Status != ExitIoError) throw;
        std::string why = e.Message;
        std::string prefix = ReportName() + ": I/O error: ";
        if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
        ShowFrequencyNotice(FilledText(TextName::FrequencyTrouble, {why}));
        return false;
    }
}

void Tell(const IoFailure& failure) {
    ShowFrequencyNotice(
        FilledText(TextName::FrequencyTrouble,
                   {failure.Operation + " " + failure.Path + ": " + ErrorText(failure.Error)}));
}

bool AnyFrequency() {
    for (QsoNode* n = LogFiles().Qsos.First(); n; n = n->Next)
        if (n->FrequencyHz != 0) return true;
    return false;
}

// Entries from..to (exclusive) as QsoList holds them; past its end, none.
std::string Entries(size_t from, size_t to) {
    std::string bytes;
    bytes.reserve((to > from ? to - from : 0) * FrequencyEntrySize);
    size_t i = 0;
    for (QsoNode* n = LogFiles().Qsos.First(); n && i < to; n = n->Next, ++i) {
        if (i < from) continue;
        FrequencyEntry e = EncodeFrequency(n->Record, n->FrequencyHz);
        bytes.append(e.begin(), e.end());
    }
    bytes.resize((to > from ? to - from : 0) * FrequencyEntrySize, '\0');
    return bytes;
}

void Append(std::string& bytes, const FrequencyEntry& e) { bytes.append(e.begin(), e.end()); }

// The side file created whole, the way every file the logger replaces is put in place.
void CreateWhole(const std::string& bytes) {
    IoFailure failure;
    if (!ReplaceFile(FrequencyFileName(), bytes, failure)) Tell(failure);
}

// entry written at index of the open side file; the entries before it that the file lacks
// (a write that failed, a crash between the log and its side file) are filled in from QsoList.
void PutEntry(File& f, size_t index, const FrequencyEntry& entry) {
    uint64_t have = f.Size() / FrequencyEntrySize;
    size_t from = have < index ? static_cast<size_t>(have) : index;
    std::string bytes = Entries(from, index);
    Append(bytes, entry);
    f.Seek(from * FrequencyEntrySize);
    f.Write(bytes.data(), bytes.size());
}

// The entry of the last record, at index: anything after it is cut.
void WriteEntryAt(size_t index, const FrequencyEntry& entry, bool sync) {
    SideStep([&] {
        File f;
        OpenResult r = f.OpenReadWrite(FrequencyFileName());
        if (r == OpenResult::NotFound) {
            std::string bytes = Entries(0, index);
            Append(bytes, entry);
            f.Close();
            CreateWhole(bytes);
            return;
        }
        if (r != OpenResult::Ok) FatalIoError("open", FrequencyFileName(), f.LastError());
        PutEntry(f, index, entry);
        uint64_t end = (index + 1) * FrequencyEntrySize;
        if (f.Size() > end) f.Truncate(end);
        if (sync) f.Sync();
        f.Close();
    });
}

}  // namespace

LogFrequenciesState& LogFrequencies() {
    static LogFrequenciesState state;
    return state;
}

void ResetLogFrequencies() { LogFrequencies() = LogFrequenciesState{}; }

std::string FrequencyFileName() { return BaseName() + ".frq"; }
std::string FrequencyBackupFileName() { return FrequencyFileName() + ".bak"; }

bool FrequenciesKept() { return FileExists(FrequencyFileName()) || AnyFrequency(); }

std::string FrequencyBytes() { return Entries(0, LogFiles().Qsos.Count); }

void OpenFrequencyFile() {
    const std::string name = FrequencyFileName();
    const std::string temp = TempFileName(name);
    if (FileExists(temp) && SideStep([&] { RemoveFile(temp); }))
        AddStartNotice(FilledText(TextName::NoticeInterruptedSave, {temp, name}));
    if (!FileExists(name)) return;
    SideStep([&] {
        File f;
        if (f.OpenReadWrite(name) != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        SetAsideTornTail(f, FrequencyEntrySize);
        // Entries for records the log no longer holds (a crash between cutting the log and
        // cutting its side file) belong to no QSO.
        uint64_t records = LogRecordCount();
        if (f.Size() > records * FrequencyEntrySize) {
            f.Truncate(records * FrequencyEntrySize);
            f.Sync();
        }
        f.Close();
    });
}

void LoadFrequencies() {
    const std::string name = FrequencyFileName();
    if (!FileExists(name)) return;
    std::string bytes;
    bool read = SideStep([&] {
        File f;
        if (f.OpenRead(name) != OpenResult::Ok) FatalIoError("open", name, f.LastError());
        bytes.resize(static_cast<size_t>(f.Size()));
        bytes.resize(f.Read(bytes.data(), bytes.size()));
        f.Close();
    });
    if (!read) return;
    std::vector<QsoRecord> records;
    records.reserve(LogFiles().Qsos.Count);
    for (QsoNode* n = LogFiles().Qsos.First(); n; n = n->Next) records.push_back(n->Record);
    std::vector<uint32_t> hz = MatchFrequencies(records, bytes);
    size_t i = 0;
    for (QsoNode* n = LogFiles().Qsos.First(); n; n = n->Next) n->FrequencyHz = hz[i++];
}

void AppendFrequency(size_t index, const QsoRecord& record, uint32_t hz, bool sync) {
    // A log that never had a frequency gets no side file until one comes.
    if (hz == 0 && !FileExists(FrequencyFileName())) return;
    WriteEntryAt(index, EncodeFrequency(record, hz), sync);
}

void FrequencyEdited(size_t index, const QsoRecord& old, uint32_t oldHz) {
    QsoNode* n = LogFiles().Qsos.First();
    for (size_t i = 0; n && i < index; ++i) n = n->Next;
    if (!n) return;
    FrequencyEntry now = EncodeFrequency(n->Record, n->FrequencyHz);
    if (now == EncodeFrequency(old, oldHz) || !FrequenciesKept()) return;
    if (!FileExists(FrequencyFileName())) {
        CreateWhole(FrequencyBytes());
        return;
    }
    SideStep([&] {
        File f;
        if (f.OpenReadWrite(FrequencyFileName()) != OpenResult::Ok)
            FatalIoError("open", FrequencyFileName(), f.LastError());
        PutEntry(f, index, now);
        f.Sync();
        f.Close();
    });
}

void CutFrequencies(size_t count) {
    if (!FileExists(FrequencyFileName())) return;
    SideStep([&] {
        File f;
        if (f.OpenReadWrite(FrequencyFileName()) != OpenResult::Ok)
            FatalIoError("open", FrequencyFileName(), f.LastError());
        if (f.Size() > count * FrequencyEntrySize) {
            f.Truncate(count * FrequencyEntrySize);
            f.Sync();
        }
        f.Close();
    });
}

FrequencyRewrite::FrequencyRewrite() : active_(FrequenciesKept()) {}

void FrequencyRewrite::WriteTemp() {
    if (!active_) return;
    IoFailure failure;
    written_ = WriteTempFile(FrequencyFileName(), FrequencyBytes(), failure);
    if (!written_) Tell(failure);
}

void FrequencyRewrite::KeepBackup() {
    if (!active_) return;
    IoFailure failure;
    bool kept = true;
    if (FileExists(FrequencyFileName())) {
        kept = KeepAsBackup(FrequencyFileName(), FrequencyBackupFileName(), failure);
    } else if (FileExists(FrequencyBackupFileName())) {
        // The log as it was had no side file: an older one must not pass for its backup's.
        kept = SideStep([&] { RemoveFile(FrequencyBackupFileName()); });
    }
    if (!kept) failed_ = true;
    if (!kept && !failure.Operation.empty()) Tell(failure);
}

void FrequencyRewrite::Commit() {
    if (!written_) return;
    written_ = false;
    IoFailure failure;
    if (!CommitTempFile(FrequencyFileName(), failure)) {
        DiscardTempFile(FrequencyFileName());
        Tell(failure);
        return;
    }
    // The side file is whole and in step again: what went wrong before is mended.
    if (!failed_) LogFrequencies().Notice.clear();
}

void FrequencyRewrite::Discard() {
    if (!written_) return;
    written_ = false;
    DiscardTempFile(FrequencyFileName());
}

void ShowFrequencyNotice(const std::string& text) {
    LogFrequencies().Notice = text;
    LogFrequencies().Fresh = true;
    PostNote(text, NoteKind::Alert);
}

void ShowFreshFrequencyNotice() {
    auto& s = LogFrequencies();
    if (!s.Fresh) return;
    // The note stands on the row until the next one; nothing more to draw.
    s.Fresh = false;
}

}  // namespace dak
