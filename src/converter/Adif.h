// The ADIF 3.1 logbook file (.adi): a header ended by <EOH>, then one record per QSO.
#pragma once

#include <string>
#include <string_view>

#include "converter/MemoStore.h"
#include "converter/QsoRecord.h"

namespace dak {

void AppendAdifHeader(std::string& out);

// One record ended by <EOR>; the record must be a contest QSO of that year.
// stationCall may be empty (then no STATION_CALLSIGN is written).
void AppendAdifRecord(std::string& out, const QsoRecord& record, int year, const MemoStore& memos,
                      std::string_view stationCall);

}  // namespace dak
