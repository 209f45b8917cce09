// File names as the operator types them: a file is found whatever the case of its name.
#pragma once

#include <string>

namespace dak {

// path itself when it exists; else the name of an existing file in the same directory that
// differs from it only in the case of ASCII letters (the first in byte order when there are
// several); else an empty string.
std::string FindFileAnyCase(const std::string& path);

}  // namespace dak
