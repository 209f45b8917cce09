#include "formats/QsoKeys.h"

namespace dak {

std::string TrimmedCall(const QsoRecord& record) {
    std::string_view call = record.CallText();
    size_t blank = call.find(' ');
    return std::string(call.substr(0, blank));
}

std::string BaseCall(std::string_view trimmedCall) {
    size_t slash = trimmedCall.find('/');
    // A "/" at positions 1..4 belongs to a prefix and stays; later it starts a suffix.
    if (slash != std::string_view::npos && slash >= 4)
        return std::string(trimmedCall.substr(0, slash));
    return std::string(trimmedCall);
}

}  // namespace dak
