// POSIX file access with every error checked, and the injected faults of the tests.
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Exit.h"

#ifndef DAK_DATA_DIR
// Used by FindDataFile while SetInstalledDataDir has set no folder; the build can define another.
#define DAK_DATA_DIR "/usr/local/share/dak"
#endif
#ifndef DAK_CALL_LIST
#define DAK_CALL_LIST "/usr/share/hamradio-files/MASTER.SCP"
#endif

namespace dak {
namespace {
struct Faults {
    // Counted down by every file operation, also those of quentar's formatting thread.
    std::atomic<int> Countdown{0};
    int Error = 0;
    std::vector<std::string>* Trace = nullptr;
    void (*Plant)(const std::string& path) = nullptr;
};
Faults& FaultState() {
    static Faults f;
    return f;
}
// True (and errno set) when this operation is the one a test asked to fail.
bool Injected(const char* operation, const std::string& path) {
    auto& f = FaultState();
    if (f.Trace) f.Trace->push_back(std::string(operation) + " " + path);
    if (f.Countdown.load() <= 0) return false;
    if (f.Countdown.fetch_sub(1) == 1) {
        errno = f.Error;
        return true;
    }
    return false;
}
}  // namespace

// An nth of 1 fails the very next operation, and 0 cancels a pending fault.
void InjectFileFault(int nth, int error) {
    FaultState().Countdown = nth;
    FaultState().Error = error;
}

void TraceFileOps(std::vector<std::string>* trace) { FaultState().Trace = trace; }

void BetweenRemoveAndCreate(void (*plant)(const std::string& path)) { FaultState().Plant = plant; }

bool IsNotAFileError(int error) {
    return error == ErrorIsFifo || error == ErrorIsDevice || error == ErrorIsSocket;
}

std::string ErrorText(int error) {
    switch (error) {
        case ErrorIsFifo:
            return "a FIFO (named pipe), not a regular file";
        case ErrorIsDevice:
            return "a device, not a regular file";
        case ErrorIsSocket:
            return "a socket, not a regular file";
        default:
            return std::strerror(error);
    }
}

// Callers such as Read have no path for carrying on after this call, so they depend on EndProgram
// not returning.
void FatalIoError(const std::string& operation, const std::string& path, int error) {
    EndProgram(ExitIoError,
               ReportName() + ": I/O error: " + operation + " " + path + ": " + ErrorText(error));
}

void FatalIoError(const IoFailure& failure, const std::string& note) {
    EndProgram(ExitIoError, ReportName() + ": I/O error: " + failure.Operation + " " +
                                failure.Path + ": " + ErrorText(failure.Error) +
                                (note.empty() ? "" : "; " + note));
}

// The source keeps -1, so its destructor closes nothing and the descriptor has one owner.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      lastError_(other.lastError_),
      name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-assignment would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        lastError_ = other.lastError_;
        name_ = std::move(other.name_);
    }
    return *this;
}

// A failing close goes unnoticed here; call Close first where the error matters.
File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {
// The one place where the programs make a file. A leftover of the name (a file, or a link
// someone planted) is removed, never followed, and the new file is made by this open alone:
// should another name appear in between, the open fails instead of writing through it.
int CreateFresh(const std::string& path, int access) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    if (FaultState().Plant) FaultState().Plant(path);
    return ::open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// What the open descriptor is, as an error when it is no regular file: 0 for a regular file.
int NotRegularError(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISREG(st.st_mode)) return 0;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISFIFO(st.st_mode)) return ErrorIsFifo;
    if (S_ISSOCK(st.st_mode)) return ErrorIsSocket;
    return ErrorIsDevice;
}

// Every file the programs open must be a regular file: a directory, a device, a pipe or a
// socket under the name is refused. The open itself never waits (a FIFO with no writer
// would hold it for ever), and a regular file gets its ordinary blocking reads back.
bool RegularOrClose(int& fd, int& lastError) {
    int error = NotRegularError(fd);
    if (error == 0) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return true;
        error = errno;
    }
    ::close(fd);
    fd = -1;
    lastError = error;
    return false;
}

// An open for reading only that never waits and reaches regular files only; -1 with errno.
int OpenRegularForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int error = 0;
    if (!RegularOrClose(fd, error)) errno = error;
    return fd;
}
}  // namespace

static OpenResult OpenWith(int& fd, int& lastError, const std::string& path, int flags) {
    fd = -1;
    if (Injected("open", path)) {
        lastError = errno;
        return OpenResult::Failed;
    }
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        if (!RegularOrClose(fd, lastError)) return OpenResult::Failed;
        lastError = 0;
        return OpenResult::Ok;
    }
    lastError = errno;
    return errno == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
}

// Opened for writing only as the file itself: a symbolic link under the name is refused.
OpenResult File::OpenReadWrite(const std::string& path) {
    // OpenWith begins by overwriting fd_, so a descriptor still open would be lost.
    if (fd_ >= 0) Close();
    name_ = path;
    return OpenWith(fd_, lastError_, path, O_RDWR | O_NOFOLLOW);
}

OpenResult File::OpenAppend(const std::string& path) {
    OpenResult r = OpenReadWrite(path);
    if (r == OpenResult::Ok) {
        // This only sets the starting position. O_APPEND is not used, so a later Seek also moves
        // where Write puts its bytes.
        SeekEnd();
        return r;
    }
    // A link where a file of ours should be was planted: it goes, and its target is left be.
    if (r == OpenResult::NotFound || lastError_ == ELOOP)
        return Create(path) ? OpenResult::Ok : OpenResult::Failed;
    // Other failures, such as a directory or missing permission, are handed on and nothing is
    // replaced.
    return r;
}

OpenResult File::OpenRead(const std::string& path) {
    if (fd_ >= 0) Close();
    name_ = path;
    OpenResult r = OpenWith(fd_, lastError_, path, O_RDONLY);
    if (r == OpenResult::Failed && IsNotAFileError(lastError_))
        FatalIoError("open", path, lastError_);
    return r;
}

// Any file already under the name is removed, not emptied, so another hard link to it keeps the
// old content. The new file can be read as well as written.
bool File::Create(const std::string& path) {
    if (fd_ >= 0) Close();
    name_ = path;
    if (Injected("create", path)) {
        lastError_ = errno;
        return false;
    }
    fd_ = CreateFresh(path, O_RDWR);
    lastError_ = fd_ >= 0 ? 0 : errno;
    return fd_ >= 0;
}

uint64_t File::Size() {
    struct stat st {};
    // Injected comes first in the condition: when it fires, the real call is skipped and the errno
    // it set is the one reported.
    if (Injected("size", name_) || ::fstat(fd_, &st) != 0) FatalIoError("size", name_, errno);
    return static_cast<uint64_t>(st.st_size);
}

void File::Seek(uint64_t offset) {
    if (Injected("seek", name_) || ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        FatalIoError("seek", name_, errno);
}

uint64_t File::SeekEnd() {
    off_t pos = Injected("seek", name_) ? -1 : ::lseek(fd_, 0, SEEK_END);
    if (pos < 0) FatalIoError("seek", name_, errno);
    return static_cast<uint64_t>(pos);
}

// Returns less than size only at the end of the file, and 0 when already there; errors end the
// program.
size_t File::Read(void* data, size_t size) {
    if (Injected("read", name_)) FatalIoError("read", name_, errno);
    size_t done = 0;
    auto* p = static_cast<char*>(data);
    while (done < size) {
        ssize_t n = ::read(fd_, p + done, size - done);
        if (n < 0) {
            // A signal interrupted the call before any byte moved, so the same request is made
            // again.
            if (errno == EINTR) continue;
            FatalIoError("read", name_, errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void File::Write(const void* data, size_t size) {
    // One check for the whole call: however many pieces the loop needs, it counts as a single
    // operation for InjectFileFault.
    if (Injected("write", name_)) FatalIoError("write", name_, errno);
    size_t done = 0;
    auto* p = static_cast<const char*>(data);
    while (done < size) {
        ssize_t n = ::write(fd_, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            FatalIoError("write", name_, errno);
        }
        // Nothing written without an error would make the loop spin forever, so it is treated as a
        // full disk.
        if (n == 0) FatalIoError("write", name_, ENOSPC);
        done += static_cast<size_t>(n);
    }
}

// The file position stays where it was. After shrinking below it, a Write without a Seek would
// leave a gap of zeros.
void File::Truncate(uint64_t size) {
    if (Injected("truncate", name_) || ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        FatalIoError("truncate", name_, errno);
}

void File::Sync() {
    if (Injected("sync", name_) || ::fsync(fd_) != 0) FatalIoError("sync", name_, errno);
}

void File::Close() {
    if (fd_ < 0) return;
    // fd_ is cleared before the close because Linux gives up the descriptor even when close
    // reports an error; a second close could hit a number already reused.
    int fd = std::exchange(fd_, -1);
    if (Injected("close", name_) || ::close(fd) != 0) FatalIoError("close", name_, errno);
}

// Unlike Truncate and Sync this reports failure to the caller. False can also mean that the file
// was cut but the sync failed.
bool File::TryTruncate(uint64_t size) {
    if (fd_ < 0 || Injected("truncate", name_) || ::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
        Injected("sync", name_) || ::fsync(fd_) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

// A path that is missing or no link counts as success, with target equal to path. False is left
// for a link that cannot be resolved, such as a dangling one; only then is error set.
bool ResolveLink(const std::string& path, std::string& target, int& error) {
    struct stat st {};
    target = path;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        error = errno;
        return false;
    }
    target = resolved;
    // realpath allocated the result with malloc because it was given no buffer.
    std::free(resolved);
    return true;
}

// stat follows links, so a dangling link does not exist here, while a directory does.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

int FolderError(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (::access(path.c_str(), W_OK | X_OK) != 0) return errno;
    return 0;
}

// A file that is already gone is an error too, unlike in DiscardTempFile.
void RemoveFile(const std::string& path) {
    if (Injected("delete", path) || ::unlink(path.c_str()) != 0)
        FatalIoError("delete", path, errno);
}

// An existing file called to is replaced in one step.
void RenameFile(const std::string& from, const std::string& to) {
    if (Injected("rename", from) || ::rename(from.c_str(), to.c_str()) != 0)
        FatalIoError("rename", from, errno);
}

namespace {
bool Fail(IoFailure& failure, const char* operation, const std::string& path, int error) {
    // The whole record is replaced, so AfterRename has to be set after this call, as
    // CommitTempFile does.
    failure = IoFailure{operation, path, error};
    return false;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // Examples: "a.log" gives ".", "/a.log" gives "/" and "logs/a.log" gives "logs".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once its directory is synced.
bool SyncDirectoryOf(const std::string& path, IoFailure& failure) {
    std::string dir = DirectoryOf(path);
    if (Injected("sync", dir)) return Fail(failure, "sync", dir, errno);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(failure, "open", dir, errno);
    int rc = ::fsync(fd);
    // Saved at once, since the close below may change errno.
    int error = errno;
    ::close(fd);
    // Some file systems cannot sync a directory at all; the rename is then as safe as
    // they make it.
    if (rc != 0 && error != EINVAL) return Fail(failure, "sync", dir, error);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, IoFailure& failure) {
    if (Injected("open", path)) return Fail(failure, "open", path, errno);
    int fd = OpenRegularForReading(path);
    if (fd < 0) return Fail(failure, "open", path, errno);
    bytes.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            return Fail(failure, "read", path, error);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
}  // namespace

std::string TempFileName(const std::string& path) { return path + ".tmp"; }

// True means the complete content is synced and closed under the temporary name, ready for
// CommitTempFile; path itself has not been touched.
bool WriteTempFile(const std::string& path, const std::string& bytes, IoFailure& failure) {
    std::string temp = TempFileName(path);
    if (Injected("create", temp)) return Fail(failure, "create", temp, errno);
    int fd = CreateFresh(temp, O_WRONLY);
    if (fd < 0) return Fail(failure, "create", temp, errno);
    // The error arrives as an argument, taken from errno before close and unlink can overwrite it.
    auto abandon = [&](const char* operation, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(failure, operation, temp, error);
    };
    if (Injected("write", temp)) return abandon("write", errno);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon("write", errno);
        if (n == 0) return abandon("write", ENOSPC);
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // empty or partial file.
    if (Injected("sync", temp) || ::fsync(fd) != 0) return abandon("sync", errno);
    if (Injected("close", temp)) return abandon("close", errno);
    if (::close(fd) != 0) {
        // The descriptor is gone even after a failed close, so abandon, which would close it
        // again, is not used.
        int error = errno;
        ::unlink(temp.c_str());
        return Fail(failure, "close", temp, error);
    }
    return true;
}

bool CommitTempFile(const std::string& path, IoFailure& failure) {
    std::string temp = TempFileName(path);
    if (Injected("rename", temp) || ::rename(temp.c_str(), path.c_str()) != 0)
        return Fail(failure, "rename", temp, errno);
    if (SyncDirectoryOf(path, failure)) return true;
    // Tells the caller that path already has the new content and only its durability is in doubt.
    failure.AfterRename = true;
    return false;
}

void DiscardTempFile(const std::string& path) { ::unlink(TempFileName(path).c_str()); }

bool ReplaceFile(const std::string& path, const std::string& bytes, IoFailure& failure) {
    if (WriteTempFile(path, bytes, failure) && CommitTempFile(path, failure)) return true;
    // After a completed rename the temporary name no longer exists, and this does nothing.
    DiscardTempFile(path);
    return false;
}

// link refuses an existing name, so an old backup goes first. Both names then share one file:
// ReplaceFile on from leaves the backup as it was, but writing into from in place would change
// both.
bool KeepAsBackup(const std::string& from, const std::string& to, IoFailure& failure) {
    if (Injected("delete", to) || (::unlink(to.c_str()) != 0 && errno != ENOENT))
        return Fail(failure, "delete", to, errno);
    if (Injected("link", from)) return Fail(failure, "link", from, errno);
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    int error = errno;
    // FAT and some network file systems have no hard links: a copy serves as well.
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS)
        return Fail(failure, "link", from, error);
    std::string bytes;
    // The copy also passes through a temporary file, so the backup name never shows a half-written
    // one.
    return ReadWholeFile(from, bytes, failure) && ReplaceFile(to, bytes, failure);
}

FileLock::~FileLock() { Release(); }

bool FileLock::Acquire(const std::string& path, int& error) {
    Release();
    if (Injected("lock", path)) {
        error = errno;
        return false;
    }
    // The lock file stays between runs, so it is opened as it is, but never through a link:
    // a planted one would have the program create or lock a file elsewhere.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    int notRegular = 0;
    if (!RegularOrClose(fd, notRegular)) {
        error = notRegular;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    error = 0;
    return true;
}

void FileLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops the lock
    fd_ = -1;
}

// 0 stands for a missing file as well as an empty one.
uint64_t FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool TextReader::Open(const std::string& path) {
    // Clearing what an earlier file left behind lets one reader be opened again.
    buffer_.clear();
    pos_ = 0;
    eof_ = false;
    return file_.OpenRead(path) == OpenResult::Ok;
}

// Returns false when no line is left or no file is open. A longer line is cut but consumed to its
// end: with maxLength 3, "abcdef" gives "abc" and the next call starts on the following line.
bool TextReader::ReadLine(std::string& line, size_t maxLength) {
    line.clear();
    if (!file_.IsOpen()) return false;
    auto finish = [&] {
        // With maxLength 3, "abc" and a CR make four stored bytes; the CR goes and "abc" stays
        // whole.
        if (!line.empty() && line.back() == '\r' && line.size() <= maxLength + 1) line.pop_back();
        if (line.size() > maxLength) line.resize(maxLength);
        return true;
    };
    bool any = false;
    for (;;) {
        if (pos_ >= buffer_.size()) {
            // any separates an empty line, which counts, from the end of the file; a last line
            // without a newline is still returned.
            if (eof_) return any && finish();
            buffer_.resize(4096);
            size_t n = file_.Read(buffer_.data(), buffer_.size());
            // Cut to what was really read, so the zero filling behind it is not taken for text.
            buffer_.resize(n);
            pos_ = 0;
            if (n == 0) {
                eof_ = true;
                return any && finish();
            }
        }
        char c = buffer_[pos_++];
        any = true;
        if (c == '\n') return finish();
        // Keep one byte past the limit so a CR right after it is still recognised.
        if (line.size() <= maxLength) line.push_back(c);
    }
}

void TextReader::Close() { file_.Close(); }

TextReader::~TextReader() = default;

namespace {
std::string& InstalledDataDir() {
    // Built on first use, so it is ready even when called while other statics are being set up.
    static std::string folder;
    return folder;
}
}  // namespace

void SetInstalledDataDir(const std::string& folder) { InstalledDataDir() = folder; }

// The name as given, relative to the current directory, comes before the installed copy. If
// neither exists the plain name is returned, so a result does not prove there is a file.
std::string FindDataFile(const std::string& name) {
    if (FileExists(name)) return name;
    const std::string& folder = InstalledDataDir();
    std::string installed = (folder.empty() ? std::string(DAK_DATA_DIR) : folder) + "/" + name;
    if (FileExists(installed)) return installed;
    return name;
}

std::string DistributionCallList() { return DAK_CALL_LIST; }

}  // namespace dak
