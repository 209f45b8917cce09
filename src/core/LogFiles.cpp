// The binary log and its rotation, the memo file, the in-memory QsoList and the backups.
#include "core/LogFiles.h"

#include <cerrno>
#include <vector>

#include "core/LogLine.h"
#include "core/RunState.h"
#include "core/EntryHooks.h"
#include "core/SuperCheck.h"
#include "cw/Settings.h"
#include "platform/Exit.h"
#include "platform/Text.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
void FreeList(QsoList& list) {
    QsoNode* n = list.Head.Next;
    while (n) {
        QsoNode* next = n->Next;
        delete n;
        n = next;
    }
    list.Head.Next = nullptr;
    list.Tail = &list.Head;
    list.Count = 0;
}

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

// A write cut short leaves half a record at the end: it is kept aside, never appended to.
void SetAsidePartialTail() {
    auto& lf = LogFiles();
    uint64_t size = lf.LogFile.Size();
    uint64_t tail = size % QsoRecord::Size;
    if (tail == 0) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(tail));
    lf.LogFile.Seek(size - tail);
    lf.LogFile.Read(bytes.data(), bytes.size());
    std::string aside = lf.LogFileName + ".partial";
    File out;
    if (out.OpenReadWrite(aside) != OpenResult::Ok && !out.Create(aside))
        FatalIoError("create", aside, out.LastError());
    out.SeekEnd();
    out.Write(bytes.data(), bytes.size());
    out.Sync();
    out.Close();
    lf.LogFile.Truncate(size - tail);
    lf.LogFile.Sync();
    lf.PartialNotice = "The last " + std::to_string(tail) + " bytes of " + lf.LogFileName +
                       " were half a record: set aside in " + aside + ".";
    WriteLine(lf.PartialNotice);
}
}  // namespace

LogFilesState& LogFiles() {
    static LogFilesState state;
    return state;
}

void ResetLogFiles() {
    auto& lf = LogFiles();
    FreeList(lf.Qsos);
    if (lf.LogFile.IsOpen()) lf.LogFile.Close();
    lf.LogName.clear();
    lf.LogFileName.clear();
    lf.MemoCount = 0;
    lf.LastQso = QsoRecord{};
    lf.FlushPolicy = true;
    lf.FlushEvery = 1;
    lf.FlushCounter = 0;
    lf.PartialNotice.clear();
}

std::string BaseName() {
    const std::string& name = LogFiles().LogName;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(0, dot);
    return name;
}

std::string BackupFileName() { return BaseName() + ".bak"; }
std::string MemoFileName() { return BaseName() + ".mem"; }

std::string TrimmedCall(const QsoRecord& record) {
    std::string_view call = record.CallText();
    size_t blank = call.find(' ');
    return std::string(call.substr(0, blank));
}

std::string BaseCall(std::string_view trimmedCall) {
    size_t slash = trimmedCall.find('/');
    // A "/" at positions 1..4 belongs to a prefix and stays; later it starts a suffix.
    if (slash != std::string_view::npos && slash >= 4) return std::string(trimmedCall.substr(0, slash));
    return std::string(trimmedCall);
}

void BindLogFile() {
    auto& lf = LogFiles();
    lf.LogFileName = lf.LogName.find('.') != std::string::npos ? lf.LogName : lf.LogName + ".bin";
}

void OpenLog() {
    auto& lf = LogFiles();
    OpenResult r = lf.LogFile.OpenReadWrite(lf.LogFileName);
    MoveCursor(2, 8);
    if (r == OpenResult::NotFound) {
        WriteLine(Sjis("このファイルは存在しません。新しくファイルをオープンします。"));
        if (!lf.LogFile.Create(lf.LogFileName)) r = OpenResult::Failed;
    }
    if (r == OpenResult::Failed) {
        WriteLine(Sjis("ドライブエラーです。もう一度ドライブを確かめてください。"));
        WaitKeyFor(3000);  // time to read it before the terminal is given back
        EndProgram(ExitLogNotOpened, "dak: cannot open the log file " + lf.LogFileName);
    }
    if (r == OpenResult::Ok) {
        WriteLine(Sjis("このファイルはすでに存在します。データを追加します。"));
        SetAsidePartialTail();
    }
    lf.LogFile.SeekEnd();
    Delay(800);
}

void InitMemoFile() {
    auto& lf = LogFiles();
    File memo;
    if (memo.OpenReadWrite(MemoFileName()) != OpenResult::Ok) {
        if (!memo.Create(MemoFileName())) FatalIoError("create", MemoFileName(), memo.LastError());
        lf.MemoCount = 0;
    } else {
        uint64_t records = memo.Size() / MemoRecordSize;
        lf.MemoCount = static_cast<int16_t>(records > 32767 ? 32767 : records);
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

void AddToQsoList(const QsoRecord& record) {
    auto& list = LogFiles().Qsos;
    auto* node = new QsoNode;
    node->Record = record;
    node->TrimmedCall = TrimmedCall(record);
    node->BaseCall = BaseCall(node->TrimmedCall);
    list.Tail->Next = node;
    list.Tail = node;
    ++list.Count;
}

void LoadQsoList() {
    auto& lf = LogFiles();
    FreeList(lf.Qsos);
    uint64_t size = lf.LogFile.Size();
    size_t n = static_cast<size_t>(size / QsoRecord::Size);
    if (n == 0) return;
    WriteLine(Sjis("データ読み込み中・・・"));
    std::vector<uint8_t> bytes(n * QsoRecord::Size);
    lf.LogFile.Seek(0);
    if (lf.LogFile.Read(bytes.data(), bytes.size()) != bytes.size())
        FatalIoError("read", lf.LogFileName, EIO);
    for (size_t i = 0; i < n; ++i) AddToQsoList(QsoRecord::Decode(&bytes[i * QsoRecord::Size]));
    lf.LogFile.SeekEnd();
}

void AppendQso(const QsoRecord& record) {
    auto& lf = LogFiles();
    auto bytes = record.Encode();
    lf.LogFile.SeekEnd();
    lf.LogFile.Write(bytes.data(), bytes.size());
    if (!lf.FlushPolicy) return;
    if (++lf.FlushCounter >= lf.FlushEvery) {
        ReopenLog();
        lf.FlushCounter = 0;
    }
}

void ShowRecentQsos() {
    size_t n = LogRecordCount();
    if (n >= 20) {
        for (int row = 1; row <= 20; ++row) ShowLogLine(row, ReadLogRecord(n - 20 + static_cast<size_t>(row - 1)));
    } else {
        for (size_t i = 0; i < n; ++i) ShowLogLine(static_cast<int>(21 - n + i), ReadLogRecord(i));
    }
    LogFiles().LogFile.SeekEnd();
    MoveCursor(1, 21);
}

void RotateLogToBackup() {
    auto& lf = LogFiles();
    std::string backup = BackupFileName();
    if (FileExists(backup)) RemoveFile(backup);
    lf.LogFile.Sync();
    lf.LogFile.Close();
    RenameFile(lf.LogFileName, backup);
    if (!lf.LogFile.Create(lf.LogFileName)) FatalIoError("create", lf.LogFileName, lf.LogFile.LastError());
}

void WriteQsoList() {
    auto& lf = LogFiles();
    std::vector<uint8_t> bytes;
    bytes.reserve(lf.Qsos.Count * QsoRecord::Size);
    for (QsoNode* n = lf.Qsos.First(); n; n = n->Next) {
        auto b = n->Record.Encode();
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    if (!bytes.empty()) lf.LogFile.Write(bytes.data(), bytes.size());
    lf.LogFile.Sync();
}

void RewriteLog() {
    RotateLogToBackup();
    EntryRecalculate();
    WriteQsoList();
    EntryShowMultWindow(LogFiles().LastQso);
}

void SaveLog(const QsoRecord& record) {
    RotateLogToBackup();
    EntryRecalculate();
    SavingPopup("Saving...", 33, 47);
    WriteQsoList();
    ReopenLog();
    ClosePopup();
    EntryShowMultWindow(record);  // the band of the entry line, where the operator is
    if (SuperCheck2Open()) RefreshSuperCheck2(record);
    SetTextWindow(2, 3, 31, 23);
    ShowRecentQsos();
    if (SuperCheck2Open()) RefreshSuperCheck2(record);
    SetTextWindow(2, 3, 31, 23);
    MoveCursor(1, 21);
    ShowCursor();
}

void BackupCopy() {
    auto& lf = LogFiles();
    const std::string& dir = Settings().BackupDir;
    if (dir.empty()) return;
    std::string target = dir + BaseName() + ".bin";
    File out;
    if (!out.Create(target)) {
        OpenPopup(20, 7, 60, 14, "Error", 4, 4);
        HideCursor();
        ClearTextWindow();
        MoveCursor(1, 2);
        WriteCentered(out.LastError() == EROFS ? Sjis("ライトプロテクトがかかっています")
                                               : Sjis("ディスクエラーです"));
        MoveCursor(1, 5);
        WriteCentered("Hit any key");
        WaitKey();
        ClosePopup();
        ShowCursor();
        if (Screen().EditMode) MarkAttribute(true);
        return;
    }
    SavingPopup("Saving...", 33, 47);
    std::vector<uint8_t> bytes;
    for (QsoNode* n = lf.Qsos.First(); n; n = n->Next) {
        auto b = n->Record.Encode();
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    if (!bytes.empty()) out.Write(bytes.data(), bytes.size());
    out.Sync();
    out.Close();
    std::string memoTarget = dir + BaseName() + ".mem";
    File memoOut, memoIn;
    if (!memoOut.Create(memoTarget)) FatalIoError("create", memoTarget, memoOut.LastError());
    if (memoIn.OpenRead(MemoFileName()) != OpenResult::Ok)
        FatalIoError("open", MemoFileName(), memoIn.LastError());
    MemoRecord record{};
    while (memoIn.Read(record.data(), record.size()) == record.size()) memoOut.Write(record.data(), record.size());
    memoOut.Sync();
    memoOut.Close();
    memoIn.Close();
    ClosePopup();
    ShowCursor();
}

void ResetMemos() {
    auto& lf = LogFiles();
    RotateLogToBackup();
    SavingPopup(" Reset memo...", 31, 50);
    for (QsoNode* n = lf.Qsos.First(); n; n = n->Next) n->Record.MemoNo = 0;
    WriteQsoList();
    File memo;
    if (!memo.Create(MemoFileName())) FatalIoError("create", MemoFileName(), memo.LastError());
    memo.Close();
    InitMemoFile();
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
        WriteText(Sjis("メモデータがおかしいです。メモを初期化してください。"));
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
    EditField(1, 1, 73, true, true, true, old, edited, escaped);
    // The memo file holds at most 32767 records, the range of a memo number.
    if (!escaped && edited != old && lf.MemoCount < 32767) {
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
    auto& lf = LogFiles();
    lf.LogFile.Seek(0);
    lf.LogFile.Truncate(0);
    QsoNode* first = lf.Qsos.Head.Next;
    if (first) {
        lf.Qsos.Head.Next = first->Next;
        if (lf.Qsos.Tail == first) lf.Qsos.Tail = &lf.Qsos.Head;
        delete first;
        --lf.Qsos.Count;
    }
    WriteQsoList();
}

void DeleteLastQso(size_t lastIndex) {
    auto& lf = LogFiles();
    lf.LogFile.Seek(lastIndex * QsoRecord::Size);
    lf.LogFile.Truncate(lastIndex * QsoRecord::Size);
    QsoNode* reached = &lf.Qsos.Head;
    for (size_t i = 0; i < lastIndex && reached->Next; ++i) reached = reached->Next;
    if (reached->Next) {
        delete reached->Next;
        --lf.Qsos.Count;
    }
    reached->Next = nullptr;
    lf.Qsos.Tail = reached;
}

}  // namespace dak
