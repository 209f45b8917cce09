// What the contest formats need of the whole log, found before any file is written: the
// records, the year, the station and its header texts, which Cabrillo files to write,
// and what the operator must be told about records that cannot be submitted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/QsoRecord.h"
#include "quentar/Cabrillo.h"
#include "quentar/QuentarOptions.h"

namespace dak {

struct CabrilloFile {
    std::string Path;
    LogMode Mode = LogMode::Cw;  // Cw or Phone
};

struct ContestPlan {
    std::vector<QsoRecord> All;         // every whole record, in log order
    std::vector<uint32_t> FrequencyHz;  // beside All: from the side file, 0 for the band's edge
    int Year = 0;
    CabrilloStation Station;          // Call is the station's callsign, or empty
    std::vector<CabrilloFile> Files;  // one per contest written
    size_t OtherMode = 0;             // QSOs of the mode no Cabrillo file is for
    LogMode OtherModeIs = LogMode::None;
    std::vector<std::string> Notes;  // told on the console once the files are written
    std::string Refusal;             // when set, nothing is written and the run stops
};

// The Cabrillo files of base: base.log for a log of one contest (or the one --mode
// chose), else base-CW.log and base-SSB.log.
ContestPlan PlanContest(const QuentarOptions& options, std::vector<QsoRecord> records, int year,
                        const std::string& base, const std::string& logName);

// The records a Cabrillo file of mode (Cw or Phone) holds.
std::vector<QsoRecord> RecordsOfMode(const std::vector<QsoRecord>& records, LogMode mode);

// One line per record that cannot be submitted, by its number in the log (from 1): what
// is wrong with it and where it went.
std::vector<std::string> RecordReport(const ContestPlan& plan,
                                      const std::vector<std::string>& adif);

}  // namespace dak
