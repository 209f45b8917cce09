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

// The same keys as views, for the readers that key every QSO of a log and must not build a
// string for each: TrimmedCallView looks into the record's own Call, BaseCallView into the
// text it is given.
std::string_view TrimmedCallView(const QsoRecord& record);
std::string_view BaseCallView(std::string_view trimmedCall);

}  // namespace dak
