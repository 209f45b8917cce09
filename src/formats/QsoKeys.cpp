#include "formats/QsoKeys.h"

namespace dak {

std::string_view TrimmedCallView(const QsoRecord& record) {
    std::string_view call = record.CallText();
    return call.substr(0, call.find(' '));
}

std::string_view BaseCallView(std::string_view trimmedCall) {
    size_t slash = trimmedCall.find('/');
    // A "/" at positions 1..4 belongs to a prefix and stays; later it starts a suffix.
    if (slash != std::string_view::npos && slash >= 4) return trimmedCall.substr(0, slash);
    return trimmedCall;
}

std::string TrimmedCall(const QsoRecord& record) { return std::string(TrimmedCallView(record)); }

std::string BaseCall(std::string_view trimmedCall) {
    return std::string(BaseCallView(trimmedCall));
}

}  // namespace dak
