// The reason a system call failed, as one line of text.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

namespace dak {

inline std::string ErrnoText() { return std::strerror(errno); }

}  // namespace dak
