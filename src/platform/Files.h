// File access for the program: every failure is either returned (the opens the program
// tests) or ends the program with a one-line I/O error report (ExitIoError).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dak {

enum class OpenResult { Ok, NotFound, Failed };

class File {
  public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // A symbolic link under the name is refused (error ELOOP): the programs write only into
    // files of their own, never through a link someone put in their place. A FIFO, a device
    // or a socket under the name is refused too (ErrorIsFifo and its kin), never waited on.
    OpenResult OpenReadWrite(const std::string& path);
    // A name that is no regular file once its links are followed (a FIFO, a device, a socket)
    // ends the program with the I/O report: it is never opened for its bytes, so nothing can
    // hold the program in an open or a read. A link to a regular file is read as the file.
    OpenResult OpenRead(const std::string& path);
    // Makes the file anew, opened read-write: whatever has the name (an old file, a link) is
    // removed first and never followed, and the open itself refuses an existing name.
    bool Create(const std::string& path);
    // The file opened at its end for adding to it, made anew when missing; a link under the
    // name is removed and a file of our own made in its place.
    OpenResult OpenAppend(const std::string& path);

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }
    int LastError() const { return lastError_; }

    // These end the program on failure.
    uint64_t Size();
    void Seek(uint64_t offset);
    uint64_t SeekEnd();
    size_t Read(void* data, size_t size);  // returns the bytes read; fewer only at end of file
    void Write(const void* data, size_t size);
    void Truncate(uint64_t size);
    // Cuts the file to size and syncs it; false (LastError set) where that fails, for the
    // paths that are already reporting an error.
    bool TryTruncate(uint64_t size);
    void Sync();
    void Close();

  private:
    int fd_ = -1;
    int lastError_ = 0;
    std::string name_;
};

bool FileExists(const std::string& path);
// The file a name stands for: the name itself, or the absolute path of the file a symbolic
// link leads to. False (error set) for a link that leads nowhere.
bool ResolveLink(const std::string& path, std::string& target, int& error);
// 0 when path is a folder the program can make files in; else why not (ENOENT, ENOTDIR,
// EACCES, EROFS ...).
int FolderError(const std::string& path);
void RemoveFile(const std::string& path);                         // ends the program on failure
void RenameFile(const std::string& from, const std::string& to);  // likewise
uint64_t FileSize(const std::string& path);                       // 0 when missing

// Reads a text file line by line; a line longer than maxLength keeps its first maxLength
// bytes. CR LF and LF both end a line.
class TextReader {
  public:
    bool Open(const std::string& path);
    bool ReadLine(std::string& line, size_t maxLength = 255);
    void Close();
    ~TextReader();

  private:
    File file_;
    std::string buffer_;
    size_t pos_ = 0;
    bool eof_ = false;
};

// Why a name from outside cannot name a file (empty, a control character, too long, a
// folder); empty when it can.
std::string FileNameProblem(const std::string& name);
// A file name as the operator gives it to either program: the folders as typed (on this
// system their case is part of their names), the file's own name in upper case, as the
// system has always named its files ("logs/dx27" is the log logs/DX27.bin).
std::string UpperFilePart(const std::string& name);
// The name as a report may print it: control characters as "?", a long one cut.
std::string ShownName(const std::string& name);

// The copy of a shipped data file to use: the current directory's, else the installed one.
std::string FindDataFile(const std::string& name);
// Tests: the folder the installed data files are looked for in (empty: the built-in one),
// so a test's outcome does not depend on whether the program was ever installed.
void SetInstalledDataDir(const std::string& folder);
// The list of active contest callsigns that the distribution ships, used for super check
// partial when the station has no list of its own.
std::string DistributionCallList();

// One checked file operation that failed: what it was, on which file, and why.
struct IoFailure {
    std::string Operation;
    std::string Path;
    int Error = 0;
    bool AfterRename = false;  // the new file was already in place when the step failed
};

// Whole-file replacement. The new contents are written to TempFileName(path) beside the
// file and synced; only then are they renamed over path and the directory synced, so path
// names a complete file at every moment, the old one or the new one.
std::string TempFileName(const std::string& path);
bool WriteTempFile(const std::string& path, const std::string& bytes, IoFailure& failure);
bool CommitTempFile(const std::string& path, IoFailure& failure);
void DiscardTempFile(const std::string& path);  // after a failure; never fails itself
bool ReplaceFile(const std::string& path, const std::string& bytes, IoFailure& failure);
// Makes `to` a second name of the file `from` (removing an old `to` first). A file system
// without hard links gets a complete copy instead, put in place as ReplaceFile does.
bool KeepAsBackup(const std::string& from, const std::string& to, IoFailure& failure);

// An exclusive advisory lock on a lock file, held while the object lives. The kernel drops
// it when the process dies, so a crash never leaves a stale lock behind.
class FileLock {
  public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    // False with error EWOULDBLOCK when another holder has it, or the error that kept the
    // lock file from being opened.
    bool Acquire(const std::string& path, int& error);
    void Release();
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The file layer's own errors beside the system's: what stands under a name that has to be
// a regular file. ErrorText tells them as it tells the system's.
constexpr int ErrorIsFifo = 0x10001;
constexpr int ErrorIsDevice = 0x10002;
constexpr int ErrorIsSocket = 0x10003;
bool IsNotAFileError(int error);

std::string ErrorText(int error);

// An error on the Nth checked file operation from now (tests only); 0 turns it off.
void InjectFileFault(int nth, int error);
// Every checked file operation from now is appended to trace as "operation path" (tests
// only); nullptr stops it.
void TraceFileOps(std::vector<std::string>* trace);
// Runs between the removal of a leftover and the create that follows it (tests only: what
// someone could plant in that moment); nullptr stops it.
void BetweenRemoveAndCreate(void (*plant)(const std::string& path));

[[noreturn]] void FatalIoError(const std::string& operation, const std::string& path, int error);
// The same report with a note after it (where the QSOs are after a failed rewrite).
[[noreturn]] void FatalIoError(const IoFailure& failure, const std::string& note);

}  // namespace dak
