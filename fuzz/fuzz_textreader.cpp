// Arbitrary bytes as a text file read line by line, as dak.cfg, dak.cod, tamr.dat and the
// call list are read: the lines must be exactly the file's lines, each without its line end
// (LF, or CR LF) and cut to the limit, the first byte choosing the limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/TestPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dak::test::TempDir dir;
    if (size == 0) return 0;
    size_t limit = 1 + data[0] % 255;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    dak::test::WriteFile("T.txt", bytes);

    std::vector<std::string> expected;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        std::string line =
            bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > limit) line.resize(limit);
        expected.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }

    dak::TextReader reader;
    if (!reader.Open("T.txt")) __builtin_trap();
    std::vector<std::string> got;
    std::string line;
    while (reader.ReadLine(line, limit)) got.push_back(line);
    reader.Close();
    if (got != expected) __builtin_trap();
    return 0;
}
