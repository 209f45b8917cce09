// Finding a file whatever the case of its name, by reading its directory.
#include "platform/FileCase.h"

#include <dirent.h>
#include <strings.h>

#include <string>

#include "platform/Files.h"

namespace dak {

// A name that exists as given wins without a directory search. An empty result means no match or
// an unreadable folder.
std::string FindFileAnyCase(const std::string& path) {
    if (FileExists(path)) return path;
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A bare name is searched in "." but returned without a folder.
    std::string prefix = slash == std::string::npos ? "" : folder;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* entry = readdir(dir)) {
        std::string candidate = entry->d_name;
        if (strcasecmp(candidate.c_str(), name.c_str()) != 0) continue;
        // readdir has no fixed order, so the smallest name in byte order wins: CQ.TXT before
        // cq.txt.
        if (best.empty() || candidate < best) best = candidate;
    }
    closedir(dir);
    return best.empty() ? std::string() : prefix + best;
}

}  // namespace dak
