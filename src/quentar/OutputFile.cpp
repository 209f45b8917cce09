// Writing in pieces of about FlushBytes, so a log of any size needs little memory.
#include "quentar/OutputFile.h"

#include <filesystem>
#include <system_error>

namespace dak {
namespace {
constexpr size_t FlushBytes = 1 << 18;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    std::string temporary = TemporaryName(path_);
    if (!file_.Create(temporary)) FatalIoError("create", temporary, file_.LastError());
    Text.reserve(FlushBytes + 4096);
}

OutputFile::~OutputFile() {
    if (committed_) return;
    // The run is ending with an error already reported; what is left of the file goes.
    file_ = File{};
    std::error_code ignored;
    std::filesystem::remove(TemporaryName(path_), ignored);
}

void OutputFile::Spill() {
    if (Text.size() < FlushBytes) return;
    file_.Write(Text.data(), Text.size());
    Text.clear();
}

void OutputFile::Write(std::string_view bytes) {
    if (!Text.empty()) file_.Write(Text.data(), Text.size());
    Text.clear();
    if (!bytes.empty()) file_.Write(bytes.data(), bytes.size());
}

void OutputFile::Commit() {
    file_.Write(Text.data(), Text.size());
    Text.clear();
    file_.Sync();
    file_.Close();
    RenameFile(TemporaryName(path_), path_);
    committed_ = true;
}

}  // namespace dak
