// Whether a name given from outside (the command line, the log-name prompt) can name a file
// of the programs: a name the file system would refuse, or one whose derived names would
// land somewhere else, is told at once instead of failing halfway through the contest.
#include "platform/Files.h"

namespace dak {

namespace {
// The longest part a file system takes is 255 bytes; the log's own part needs room for the
// longest name made from it ("NAME.bin.partial", "NAME.mem.tmp" and the like).
constexpr size_t MaxPart = 200;
constexpr size_t MaxName = 1024;
}  // namespace

std::string FileNameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "it holds a control character";
    if (name.size() > MaxName) return "it is longer than " + std::to_string(MaxName) + " bytes";
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        size_t end = slash == std::string::npos ? name.size() : slash;
        if (end - start > MaxPart)
            return "a part of it is longer than " + std::to_string(MaxPart) + " bytes";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string last = name.substr(start);
    if (last.empty() || last == "." || last == "..") return "it names a folder, not a file";
    return {};
}

std::string UpperFilePart(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t from = slash == std::string::npos ? 0 : slash + 1;
    std::string out = name;
    for (size_t i = from; i < out.size(); ++i)
        if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    return out;
}

std::string ShownName(const std::string& name) {
    std::string shown;
    for (unsigned char c : name.substr(0, 60))
        shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return name.size() > 60 ? shown + "..." : shown;
}

}  // namespace dak
