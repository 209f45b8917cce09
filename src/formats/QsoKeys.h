// What a QSO is known by when logs are compared: the callsign as logged up to its first
// blank, and the base call without a portable suffix. The dupe check, the score and the
// converter all key QSOs through these, so the two programs cannot disagree on a station.
#pragma once

#include <string>
#include <string_view>

#include "formats/QsoRecord.h"

namespace dak {

std::string TrimmedCall(const QsoRecord& record);
std::string BaseCall(std::string_view trimmedCall);

}  // namespace dak
