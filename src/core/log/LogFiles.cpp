// The binary log and its rotation, the memo file, the in-memory QsoList and the backups.
#include "core/log/LogFiles.h"

#include <cerrno>
#include <vector>

#include "core/BottomNote.h"
#include "core/EntryHooks.h"
#include "core/LogLine.h"
#include "core/RunState.h"
#include "core/SuperCheck.h"
#include "core/log/SideFiles.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Exit.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr int16_t MaxMemos = 32767;  // the range of a memo number

void SavingPopup(std::string_view text, int left, int right) {
    OpenPopup(left, 7, right, 9, "", 4, 4);
    WriteAt(left + 2, 8, TextAttribute(), text);
}

void ReopenLog() {
    auto& lf = LogFiles();
    lf.LogFile.Sync();
    lf.LogFile.Close();
    if (lf.LogFile.OpenReadWrite(lf.LogFileName) != OpenResult::Ok)
        FatalIoError("open", lf.LogFileName, lf.LogFile.LastError());
    lf.LogFile.SeekEnd();
}

// A temporary file beside the log or the memo file is what an interrupted rewrite left; the
// file itself is still whole, so the leftover only goes.
void RemoveLeftoverTemp(const std::string& path) {
    std::string temp = TempFileName(path);
    if (!FileExists(temp)) return;
    RemoveFile(temp);
    AddStartNotice(FilledText(TextName::NoticeInterruptedSave, {temp, path}));
}

std::string ListBytes() {
    std::string bytes;
    bytes.reserve(LogFiles().Qsos.Count() * QsoRecord::Size);
    for (const QsoNode& n : LogFiles().Qsos) {
        auto b = n.Record.Encode();
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

void LockLog() {
    auto& lf = LogFiles();
    int error = 0;
    if (lf.Lock.Acquire(LockFileName(), error)) return;
    if (error == EWOULDBLOCK)
        EndProgram(ExitLogNotOpened, ReportName() + ": the log " + lf.LogFileName +
                                         " is in use by another dak (" + LockFileName() +
                                         " is locked)");
    EndProgram(ExitLogNotOpened, ReportName() + ": cannot open the log file " + lf.LogFileName +
                                     ": lock " + LockFileName() + ": " + ErrorText(error));
}
}  // namespace

LogFilesState& LogFiles() {
    static LogFilesState state;
    return state;
}

void AddStartNotice(const std::string& text) {
    auto& lf = LogFiles();
    // On the start-up screen a line each, broken at words; the notes window keeps it whole.
    for (const std::string& line : WrapAtWord(text, 79)) WriteLine(line);
    PostNote(text, NoteKind::Alert);
    lf.StartNotice += (lf.StartNotice.empty() ? "" : " ") + text;
}

void SetAsideTornTail(File& file, uint64_t recordSize) {
    uint64_t size = file.Size();
    uint64_t tail = size % recordSize;
    if (tail == 0) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(tail));
    file.Seek(size - tail);
    file.Read(bytes.data(), bytes.size());
    std::string aside = file.Name() + ".partial";
    File out;
    // An earlier tail set aside stays: this one follows it.
    if (out.OpenAppend(aside) != OpenResult::Ok) FatalIoError("create", aside, out.LastError());
    out.Write(bytes.data(), bytes.size());
    out.Sync();
    out.Close();
    file.Truncate(size - tail);
    file.Sync();
    AddStartNotice(
        FilledText(TextName::NoticeTornTail, {std::to_string(tail), file.Name(), aside}));
}

void ResetLogFiles() {
    auto& lf = LogFiles();
    lf.Qsos.Clear();
    if (lf.LogFile.IsOpen()) lf.LogFile.Close();
    lf.LogName.clear();
    lf.LogFileName.clear();
    lf.MemoCount = 0;
    lf.LastQso = QsoRecord{};
    lf.FlushPolicy = true;
    lf.FlushEvery = 1;
    lf.FlushCounter = 0;
    lf.Lock.Release();
    lf.StartNotice.clear();
    ResetSideFiles();
}

std::string BaseName() {
    const std::string& name = LogFiles().LogName;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return name.substr(0, dot);
    return name;
}

std::string BackupFileName() { return BaseName() + ".bak"; }
std::string MemoFileName() { return BaseName() + ".mem"; }
std::string LockFileName() { return BaseName() + ".lock"; }

// The last part of a path: what a name in another folder (the backups) is made from.
static std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void BindLogFile() {
    auto& lf = LogFiles();
    // Only a dot in the file's own name is an extension: "../LOG" is LOG.bin one folder up.
    bool extension = FileNamePart(lf.LogName).find('.') != std::string::npos;
    lf.LogFileName = extension ? lf.LogName : lf.LogName + ".bin";
}

// A log name that is a symbolic link (the operator's own, to a log kept elsewhere) is
// followed once, here: from now on every file of the log is named beside its target, so a
// rewrite replaces the target itself and never turns the link into a file or a file into
// a link.
static void FollowLogLink() {
    auto& lf = LogFiles();
    std::string target;
    int error = 0;
    if (!ResolveLink(lf.LogFileName, target, error))
        EndProgram(ExitLogNotOpened, ReportName() + ": cannot open the log file " + lf.LogFileName +
                                         ": a symbolic link to a missing file (" +
                                         ErrorText(error) + ")");
    if (target == lf.LogFileName) return;
    lf.LogFileName = target;
    lf.LogName = target;  // the derived names drop its extension, as ever
}

void OpenLog() {
    auto& lf = LogFiles();
    std::string problem = FileNameProblem(lf.LogName);
    if (!problem.empty())
        EndProgram(ExitLogNotOpened, ReportName() + ": the log name \"" + ShownName(lf.LogName) +
                                         "\" cannot be used: " + problem);
    FollowLogLink();
    LockLog();  // before any file is touched: a second dak on this log stops here
    OpenResult r = lf.LogFile.OpenReadWrite(lf.LogFileName);
    MoveCursor(2, 8);
    if (r == OpenResult::NotFound) {
        WriteLine(SystemText(TextName::LogFileNew));
        if (!lf.LogFile.Create(lf.LogFileName)) r = OpenResult::Failed;
    }
    if (r == OpenResult::Failed) {
        WriteLine(SystemText(TextName::LogDriveError));
        WaitKeyFor(3000);  // time to read it before the terminal is given back
        EndProgram(ExitLogNotOpened, ReportName() + ": cannot open the log file " + lf.LogFileName +
                                         ": " + ErrorText(lf.LogFile.LastError()));
    }
    RemoveLeftoverTemp(lf.LogFileName);
    if (r == OpenResult::Ok) {
        WriteLine(SystemText(TextName::LogFileExists));
        SetAsideTornTail(lf.LogFile, QsoRecord::Size);
    }
    OpenSideFiles();
    lf.LogFile.SeekEnd();
    Delay(800);
}

void InitMemoFile() {
    auto& lf = LogFiles();
    RemoveLeftoverTemp(MemoFileName());
    File memo;
    OpenResult r = memo.OpenReadWrite(MemoFileName());
    if (r == OpenResult::Failed) FatalIoError("open", MemoFileName(), memo.LastError());
    if (r == OpenResult::NotFound) {
        if (!memo.Create(MemoFileName())) FatalIoError("create", MemoFileName(), memo.LastError());
        lf.MemoCount = 0;
    } else {
        SetAsideTornTail(memo, MemoRecordSize);
        uint64_t records = memo.Size() / MemoRecordSize;
        lf.MemoCount = static_cast<int16_t>(records > MaxMemos ? MaxMemos : records);
    }
    memo.Close();
}

size_t LogRecordCount() { return static_cast<size_t>(LogFiles().LogFile.Size() / QsoRecord::Size); }

QsoRecord ReadLogRecord(size_t index) {
    auto& f = LogFiles().LogFile;
    QsoRecord::Bytes b{};
    f.Seek(index * QsoRecord::Size);
    if (f.Read(b.data(), b.size()) != b.size()) FatalIoError("read", f.Name(), EIO);
    return QsoRecord::Decode(b.data());
}

void AddToQsoList(const QsoRecord& record, uint32_t hz) { LogFiles().Qsos.Append(record, hz); }

void LoadQsoList() {
    auto& lf = LogFiles();
    lf.Qsos.Clear();
    uint64_t size = lf.LogFile.Size();
    size_t n = static_cast<size_t>(size / QsoRecord::Size);
    if (n == 0) return;
    WriteLine(SystemText(TextName::LogReading));
    std::vector<uint8_t> bytes(n * QsoRecord::Size);
    lf.LogFile.Seek(0);
    if (lf.LogFile.Read(bytes.data(), bytes.size()) != bytes.size())
        FatalIoError("read", lf.LogFileName, EIO);
    lf.Qsos.Reserve(n);
    for (size_t i = 0; i < n; ++i) AddToQsoList(QsoRecord::Decode(&bytes[i * QsoRecord::Size]));
    LoadSideFiles();
    lf.LogFile.SeekEnd();
}

// A QSO whose write or commit failed (a full disk) is taken out again, so the log ends
// with its last whole record, synced, before the report says so.
void CutBackFailedAppend(uint64_t whole, ProgramExit& e) {
    auto& lf = LogFiles();
    if (!lf.LogFile.IsOpen()) lf.LogFile.OpenReadWrite(lf.LogFileName);
    if (lf.LogFile.IsOpen() && lf.LogFile.TryTruncate(whole))
        e.Message +=
            "; every QSO logged before is in " + lf.LogFileName + ", the last one was not logged";
    else
        e.Message += "; " + lf.LogFileName +
                     " may end in part of the last QSO, which was not "
                     "logged: it is set aside at the next start";
}

void AppendQso(const QsoRecord& record, uint32_t hz) {
    auto& lf = LogFiles();
    auto bytes = record.Encode();
    uint64_t at = lf.LogFile.SeekEnd();
    bool flushed = false;
    try {
        lf.LogFile.Write(bytes.data(), bytes.size());
        if (lf.FlushPolicy && ++lf.FlushCounter >= lf.FlushEvery) {
            ReopenLog();
            lf.FlushCounter = 0;
            flushed = true;
        }
    } catch (ProgramExit& e) {
        if (e.Status == ExitIoError) CutBackFailedAppend(at, e);
        throw;
    }
    // The record first: a crash between the two leaves a side file that is short, never
    // one ahead of the log.
    SideFilesAppended(static_cast<size_t>(at / QsoRecord::Size), QsoNode{record, hz, {}}, flushed);
}

void WriteQsoAt(size_t position, const QsoRecord& record) {
    auto& log = LogFiles().LogFile;
    auto bytes = record.Encode();
    log.Seek(static_cast<uint64_t>(position) * QsoRecord::Size);
    log.Write(bytes.data(), bytes.size());
    log.Sync();
}

void ShowRecentQsos() {
    size_t n = LogRecordCount();
    if (n >= 20) {
        for (int row = 1; row <= 20; ++row)
            ShowLogLine(row, ReadLogRecord(n - 20 + static_cast<size_t>(row - 1)));
    } else {
        for (size_t i = 0; i < n; ++i) ShowLogLine(static_cast<int>(21 - n + i), ReadLogRecord(i));
    }
    LogFiles().LogFile.SeekEnd();
    MoveCursor(1, 21);
}

// A failure inside f ends the program as ever; its report then also says where the QSOs are.
template <typename F>
void NotingWhereTheQsosAre(const std::string& note, F f) {
    try {
        f();
    } catch (ProgramExit& e) {
        if (e.Status == ExitIoError) e.Message += "; " + note;
        throw;
    }
}

void ReplaceLog(bool keepBackup) {
    auto& lf = LogFiles();
    const std::string& log = lf.LogFileName;
    const std::string oldLog = log + " still holds the log as it was before this rewrite";
    const std::string newLog = log + " holds the rewritten log";
    // The log as it stands must be whole on the disk before it can become the backup.
    NotingWhereTheQsosAre(oldLog, [&] { lf.LogFile.Sync(); });
    IoFailure failure;
    // The side files take each step right after the log; their own failures are told and
    // never stop the log's steps.
    SideFileRewrite sides;
    bool done = WriteTempFile(log, ListBytes(), failure);
    if (done) sides.WriteTemp();
    if (done && keepBackup) sides.DropOldBackups();
    done = done && (!keepBackup || KeepAsBackup(log, BackupFileName(), failure));
    if (done && keepBackup) sides.KeepBackups();
    done = done && CommitTempFile(log, failure);
    if (!done) {
        DiscardTempFile(log);
        // Once the new log stands, its side files go with it.
        if (failure.AfterRename)
            sides.Commit();
        else
            sides.Discard();
        FatalIoError(failure, failure.AfterRename ? newLog : oldLog);
    }
    sides.Commit();
    // The open descriptor still names the old file; the log is the new one from here.
    NotingWhereTheQsosAre(newLog, [&] {
        lf.LogFile.Close();
        if (lf.LogFile.OpenReadWrite(log) != OpenResult::Ok)
            FatalIoError("open", log, lf.LogFile.LastError());
        lf.LogFile.SeekEnd();
    });
    lf.FlushCounter = 0;
}

void RewriteLog() {
    EntryRecalculate();
    ReplaceLog(true);
    EntryShowMultWindow(LogFiles().LastQso);
}

void SaveLog(const QsoRecord& record) {
    EntryRecalculate();
    SavingPopup("Saving...", 33, 47);
    ReplaceLog(true);
    ClosePopup();
    EntryShowMultWindow(record);  // the band of the entry line, where the operator is
    SetTextWindow(2, 3, 31, 23);
    ShowRecentQsos();
    RedrawSuperCheck2(record);
    SetTextWindow(2, 3, 31, 23);
    MoveCursor(1, 21);
    ShowCursor();
}

// The copies in BackupDir are a second line of defence: when they cannot be made the
// operator is told and the contest goes on, since the log itself is safe.
bool BackupCopy() {
    const std::string& dir = Settings().BackupDir;
    if (dir.empty()) return false;
    File memoIn;
    if (memoIn.OpenRead(MemoFileName()) != OpenResult::Ok)
        FatalIoError("open", MemoFileName(), memoIn.LastError());
    std::string memo(static_cast<size_t>(memoIn.Size() / MemoRecordSize * MemoRecordSize), '\0');
    if (memoIn.Read(memo.data(), memo.size()) != memo.size())
        FatalIoError("read", MemoFileName(), EIO);
    memoIn.Close();
    SavingPopup("Saving...", 33, 47);
    IoFailure failure;
    std::string copy = dir + FileNamePart(BaseName());
    bool done = ReplaceFile(copy + ".bin", ListBytes(), failure) && CopySideFiles(copy, failure) &&
                ReplaceFile(copy + ".mem", memo, failure);
    ClosePopup();
    // Told on the bottom row, never by a popup that waits: the periodic copy comes right
    // after a QSO, and the key that would close a popup is the next callsign's first letter.
    if (!done) SayBackupFailed(failure);
    ShowCursor();
    return done;
}

void ResetMemos() {
    auto& lf = LogFiles();
    SavingPopup(" Reset memo...", 31, 50);
    for (QsoNode& n : lf.Qsos) n.Record.MemoNo = 0;
    ReplaceLog(true);
    // The log no longer points into the memo file, so emptying it second loses nothing.
    IoFailure failure;
    if (!ReplaceFile(MemoFileName(), "", failure))
        FatalIoError(failure, lf.LogFileName + " holds the log without memo numbers; " +
                                  MemoFileName() +
                                  (failure.AfterRename ? " is empty" : " is unchanged"));
    NotingWhereTheQsosAre(
        lf.LogFileName + " holds the log without memo numbers; " + MemoFileName() + " is empty",
        [] { InitMemoFile(); });
    ClosePopup();
    ShowCursor();
}

void EditMemo(QsoRecord& record) {
    auto& lf = LogFiles();
    MarkAttribute(false);
    OpenPopup(3, 8, 78, 10, "Memo", 4, 4);
    ClearTextWindow();
    File memo;
    if (memo.OpenReadWrite(MemoFileName()) != OpenResult::Ok)
        FatalIoError("open", MemoFileName(), memo.LastError());
    uint64_t records = memo.Size() / MemoRecordSize;
    auto finish = [&] {
        memo.Close();
        ClosePopup();
        if (Screen().EditMode) MarkAttribute(true);
    };
    if (record.MemoNo < 0 || static_cast<uint64_t>(record.MemoNo) > records) {
        HideCursor();
        WriteText(SystemText(TextName::MemoDataBad));
        WaitKey();
        finish();
        ShowCursor();
        return;
    }
    std::string old;
    if (record.MemoNo > 0) {
        MemoRecord m{};
        memo.Seek(static_cast<uint64_t>(record.MemoNo - 1) * MemoRecordSize);
        memo.Read(m.data(), m.size());
        old = DecodeMemo(m.data());
    }
    std::string edited;
    bool escaped = false;
    EditTextField(1, 1, 73, old, edited, escaped);
    // The memo file holds at most 32767 records, the range of a memo number.
    if (!escaped && edited != old && lf.MemoCount >= MaxMemos) {
        HideCursor();
        ClearTextWindow();
        WriteText(SystemText(TextName::MemoFileFull));
        WaitKey();
        ShowCursor();
    } else if (!escaped && edited != old) {
        ++lf.MemoCount;
        record.MemoNo = lf.MemoCount;
        // Appended at its record position, so a cut-short file never shifts later memos.
        memo.Seek(static_cast<uint64_t>(lf.MemoCount - 1) * MemoRecordSize);
        MemoRecord m = EncodeMemo(edited);
        memo.Write(m.data(), m.size());
        memo.Sync();
    }
    finish();
}

void DeleteFirstQso() {
    LogFiles().Qsos.Erase(0);
    ReplaceLog(false);  // the rest written again as a whole; the backup keeps its meaning
}

void DeleteLastQso(size_t lastIndex) {
    auto& lf = LogFiles();
    lf.LogFile.Seek(lastIndex * QsoRecord::Size);
    lf.LogFile.Truncate(lastIndex * QsoRecord::Size);
    lf.LogFile.Sync();
    CutSideFiles(lastIndex);
    while (lf.Qsos.Count() > lastIndex) lf.Qsos.Erase(lf.Qsos.Count() - 1);
}

}  // namespace dak
