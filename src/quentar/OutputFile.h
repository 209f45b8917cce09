// A file the converter writes: made under a temporary name beside its own, synced and
// renamed only when complete, so a full disk or any other failure never leaves a
// half-written file under the final name (nor an old one spoilt).
#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace dak {

class OutputFile {
  public:
    // Creates the temporary file; a failure ends the program with the I/O error report.
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Without Commit (an error ended the run) the temporary file is removed.
    ~OutputFile();

    std::string Text;  // what is still to be written
    // Writes Text out once it holds enough to be worth a write.
    void Spill();
    // Writes Text and then bytes out now.
    void Write(std::string_view bytes);
    // Writes the rest, syncs, closes and gives the file its name.
    void Commit();

    static std::string TemporaryName(const std::string& path) { return path + ".new"; }

  private:
    std::string path_;
    File file_;
    bool committed_ = false;
};

}  // namespace dak
