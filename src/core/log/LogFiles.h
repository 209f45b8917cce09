// The binary log (LogName.bin), its previous generation (.bak), the memo file (.mem), the
// in-memory QsoList kept in step with the log, and the periodic backup copies.
#pragma once

#include <cstdint>
#include <string>

#include "core/log/QsoList.h"
#include "formats/QsoKeys.h"
#include "formats/QsoRecord.h"
#include "platform/Files.h"

namespace dak {

struct LogFilesState {
    std::string LogName;      // base name of every log file
    std::string LogFileName;  // LogName.bin, or LogName itself when it has an extension
    File LogFile;
    int16_t MemoCount = 0;
    QsoList Qsos;
    QsoRecord LastQso{};  // the last record of the log as read at start
    bool FlushPolicy = true;
    int FlushEvery = 1;
    int FlushCounter = 0;
    FileLock Lock;            // held on LockFileName() for the whole run: one writer per log
    std::string StartNotice;  // what OpenLog and InitMemoFile set right at start, if anything
};

LogFilesState& LogFiles();
void ResetLogFiles();  // empties the list, closes the log; for tests

// Derived names: the extension of LogName (if any) is dropped for them.
std::string BaseName();
std::string BackupFileName();
std::string MemoFileName();
std::string LockFileName();

void BindLogFile();  // LogFileName from LogName
void OpenLog();
void InitMemoFile();
void LoadQsoList();
// The two halves of logging a QSO, which the commit path (LogCommit) takes in this order:
// the record and its side-file entries at the end of the files, then the QSO at the end of
// QsoList and the dupe index. hz: the frequency the QSO was made on, 0 when it is not known
// (no radio, a link QSO).
void AppendQso(const QsoRecord& record, uint32_t hz = 0);
void AddToQsoList(const QsoRecord& record, uint32_t hz = 0);
// The record at position overwritten in place (a correction): one write, synced.
void WriteQsoAt(size_t position, const QsoRecord& record);
void ShowRecentQsos();
void RewriteLog();
void SaveLog(const QsoRecord& record);
// True when the copies were written; false without a BackupDir or after the error popup.
bool BackupCopy();
void ResetMemos();
void EditMemo(QsoRecord& record);
// The two end cases of a delete, from the log and its side files and from QsoList; a QSO in
// the middle is taken out of QsoList and the log replaced (LogCommit).
void DeleteFirstQso();
void DeleteLastQso(size_t lastIndex);
size_t LogRecordCount();
QsoRecord ReadLogRecord(size_t index);

// A start-up notice: shown on its own line now, and on the bottom row once the main screen
// stands.
void AddStartNotice(const std::string& text);
// A write cut short leaves part of a record at the end of file: that part is kept aside in
// NAME.partial and cut off, so nothing is ever appended after half a record.
void SetAsideTornTail(File& file, uint64_t recordSize);

// The log replaced as a whole by the records of QsoList (a crash leaves the old log or the
// new one, never a cut file); with keepBackup the log as it was becomes BackupFile. The new
// log is open at its end afterwards. A failure ends the program with the I/O report.
void ReplaceLog(bool keepBackup);

}  // namespace dak
