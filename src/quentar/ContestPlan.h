// What the contest formats need of the whole log, found before any file is written: each
// record's facts and the claimed scores (one pass over the log), the year, the station and
// its header texts, which Cabrillo files to write, and what the operator must be told about
// records that cannot be submitted. The records themselves are read again, a chunk at a
// time, for each file written, so a log of any size needs little memory beyond its facts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/QsoFaults.h"
#include "formats/QsoRecord.h"
#include "formats/TextLog.h"
#include "platform/Files.h"
#include "quentar/Cabrillo.h"
#include "quentar/QuentarOptions.h"

namespace dak {

// A record's facts in 16 bits: the faults, and the entry its exchange names.
uint16_t PackFacts(const QsoFacts& facts);
QsoFacts UnpackFacts(uint16_t packed);

// The CW contest is 0, the phone contest 1.
inline size_t ContestOf(const QsoRecord& record) { return IsPhone(record.Mode) ? 1 : 0; }

// One pass over the log: each record's facts, and for each contest the claimed score, its
// QSOs and the highest power they were sent with; the side file's frequencies that fit.
struct LogSurvey {
    size_t Records = 0;
    std::vector<uint16_t> Facts;  // per record, packed
    std::array<size_t, 2> Qsos{};
    std::array<int64_t, 2> Claimed{};
    std::array<int, 2> HighestWatts{};
    size_t WithFrequency = 0;  // records the side file gives the radio's frequency for
    bool SideFailed = false;   // the side file could not be read

    QsoFacts FactsAt(size_t i) const { return UnpackFacts(Facts[i]); }
};
// The first records of bin, with side (may be null) as their side file.
LogSurvey SurveyLog(File& bin, File* side, size_t records, int year);

struct CabrilloFile {
    std::string Path;
    LogMode Mode = LogMode::Cw;  // Cw or Phone
};

struct ContestPlan {
    LogSurvey Survey;
    int Year = 0;
    CabrilloStation Station;          // Call is the station's callsign, or empty
    std::vector<CabrilloFile> Files;  // one per contest written
    size_t OtherMode = 0;             // QSOs of the mode no Cabrillo file is for
    LogMode OtherModeIs = LogMode::None;
    std::vector<std::string> Notes;  // told on the console once the files are written
    std::string Refusal;             // when set, nothing is written and the run stops
};

// The Cabrillo files of base: base.log for a log of one contest (or the one --mode
// chose), else base-CW.log and base-SSB.log. bin is the log, for the notes on the power
// category.
ContestPlan PlanContest(const QuentarOptions& options, LogSurvey survey, int year,
                        const std::string& base, const std::string& logName, File& bin);

// The records a Cabrillo file of mode (Cw or Phone) holds.
std::vector<QsoRecord> RecordsOfMode(const std::vector<QsoRecord>& records, LogMode mode);

// One line per record that cannot be submitted, by its number in the log (from 1): what
// is wrong with it and where it went, handed to say in log order.
void ReportRecords(const ContestPlan& plan, const std::vector<std::string>& adif, File& bin,
                   const std::function<void(const std::string&)>& say);

}  // namespace dak
