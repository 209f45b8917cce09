// POSIX file access with every error checked, and the injected faults of the tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Exit.h"
#include "platform/Files.h"

#ifndef DAK_DATA_DIR
#define DAK_DATA_DIR "/usr/local/share/dak"
#endif
#ifndef DAK_CALL_LIST
#define DAK_CALL_LIST "/usr/share/hamradio-files/MASTER.SCP"
#endif

namespace dak {
namespace {
struct Faults {
    int Countdown = 0;
    int Error = 0;
};
Faults& FaultState() {
    static Faults f;
    return f;
}
// True (and errno set) when this operation is the one a test asked to fail.
bool Injected() {
    auto& f = FaultState();
    if (f.Countdown <= 0) return false;
    if (--f.Countdown == 0) {
        errno = f.Error;
        return true;
    }
    return false;
}
}  // namespace

void InjectFileFault(int nth, int error) {
    FaultState().Countdown = nth;
    FaultState().Error = error;
}

void FatalIoError(const std::string& operation, const std::string& path, int error) {
    EndProgram(ExitIoError,
               ReportName() + ": I/O error: " + operation + " " + path + ": " + std::strerror(error));
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lastError_(other.lastError_), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        lastError_ = other.lastError_;
        name_ = std::move(other.name_);
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

static OpenResult OpenWith(int& fd, int& lastError, const std::string& path, int flags) {
    fd = -1;
    if (Injected()) {
        lastError = errno;
        return OpenResult::Failed;
    }
    fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
            lastError = EISDIR;
            return OpenResult::Failed;
        }
        lastError = 0;
        return OpenResult::Ok;
    }
    lastError = errno;
    return errno == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
}

OpenResult File::OpenReadWrite(const std::string& path) {
    if (fd_ >= 0) Close();
    name_ = path;
    return OpenWith(fd_, lastError_, path, O_RDWR);
}

OpenResult File::OpenRead(const std::string& path) {
    if (fd_ >= 0) Close();
    name_ = path;
    return OpenWith(fd_, lastError_, path, O_RDONLY);
}

bool File::Create(const std::string& path) {
    if (fd_ >= 0) Close();
    name_ = path;
    if (Injected()) {
        lastError_ = errno;
        return false;
    }
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    lastError_ = fd_ >= 0 ? 0 : errno;
    return fd_ >= 0;
}

uint64_t File::Size() {
    struct stat st {};
    if (Injected() || ::fstat(fd_, &st) != 0) FatalIoError("size", name_, errno);
    return static_cast<uint64_t>(st.st_size);
}

void File::Seek(uint64_t offset) {
    if (Injected() || ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        FatalIoError("seek", name_, errno);
}

uint64_t File::SeekEnd() {
    off_t pos = Injected() ? -1 : ::lseek(fd_, 0, SEEK_END);
    if (pos < 0) FatalIoError("seek", name_, errno);
    return static_cast<uint64_t>(pos);
}

size_t File::Read(void* data, size_t size) {
    if (Injected()) FatalIoError("read", name_, errno);
    size_t done = 0;
    auto* p = static_cast<char*>(data);
    while (done < size) {
        ssize_t n = ::read(fd_, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            FatalIoError("read", name_, errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void File::Write(const void* data, size_t size) {
    if (Injected()) FatalIoError("write", name_, errno);
    size_t done = 0;
    auto* p = static_cast<const char*>(data);
    while (done < size) {
        ssize_t n = ::write(fd_, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            FatalIoError("write", name_, errno);
        }
        if (n == 0) FatalIoError("write", name_, ENOSPC);
        done += static_cast<size_t>(n);
    }
}

void File::Truncate(uint64_t size) {
    if (Injected() || ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        FatalIoError("truncate", name_, errno);
}

void File::Sync() {
    if (Injected() || ::fsync(fd_) != 0) FatalIoError("sync", name_, errno);
}

void File::Close() {
    if (fd_ < 0) return;
    int fd = std::exchange(fd_, -1);
    if (Injected() || ::close(fd) != 0) FatalIoError("close", name_, errno);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void RemoveFile(const std::string& path) {
    if (Injected() || ::unlink(path.c_str()) != 0) FatalIoError("delete", path, errno);
}

void RenameFile(const std::string& from, const std::string& to) {
    if (Injected() || ::rename(from.c_str(), to.c_str()) != 0) FatalIoError("rename", from, errno);
}

uint64_t FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool TextReader::Open(const std::string& path) {
    buffer_.clear();
    pos_ = 0;
    eof_ = false;
    return file_.OpenRead(path) == OpenResult::Ok;
}

bool TextReader::ReadLine(std::string& line, size_t maxLength) {
    line.clear();
    if (!file_.IsOpen()) return false;
    auto finish = [&] {
        if (!line.empty() && line.back() == '\r' && line.size() <= maxLength + 1) line.pop_back();
        if (line.size() > maxLength) line.resize(maxLength);
        return true;
    };
    bool any = false;
    for (;;) {
        if (pos_ >= buffer_.size()) {
            if (eof_) return any && finish();
            buffer_.resize(4096);
            size_t n = file_.Read(buffer_.data(), buffer_.size());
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
    static std::string folder;
    return folder;
}
}  // namespace

void SetInstalledDataDir(const std::string& folder) { InstalledDataDir() = folder; }

std::string FindDataFile(const std::string& name) {
    if (FileExists(name)) return name;
    const std::string& folder = InstalledDataDir();
    std::string installed = (folder.empty() ? std::string(DAK_DATA_DIR) : folder) + "/" + name;
    if (FileExists(installed)) return installed;
    return name;
}

std::string DistributionCallList() { return DAK_CALL_LIST; }

}  // namespace dak
