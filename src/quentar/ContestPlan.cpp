// The station's header texts come from dak.cfg, the categories from dak.cfg and the
// options (an option beats the file); a text a Cabrillo file cannot carry is left out and
// said, a category value it cannot carry stops the run, as a bad option does.
#include "quentar/ContestPlan.h"

#include <algorithm>

#include "formats/ContestScore.h"
#include "formats/StationConfig.h"
#include "formats/SystemTexts.h"
#include "formats/TextLog.h"
#include "quentar/ContestQso.h"
#include "quentar/LogChunks.h"

namespace dak {
namespace {

constexpr unsigned StateShift = 10;
constexpr uint16_t FaultMask = (1u << StateShift) - 1;

bool IsPrintableAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b <= 0x7E;
    });
}

// Copies a header text from the configuration, unless a Cabrillo file cannot carry it.
void TakeText(std::string& to, const std::string& from, const char* keyword, ContestPlan& plan) {
    if (from.empty()) return;
    if (IsPrintableAscii(from)) {
        to = from;
        return;
    }
    plan.Notes.push_back(FilledText(TextName::QuentarNotAscii, {keyword}));
}

void TakeStation(const StationConfig& config, const QuentarOptions& options, ContestPlan& plan) {
    CabrilloStation& s = plan.Station;
    s.Call = options.Call.empty() ? config.MyCall : options.Call;
    TakeText(s.Operators, config.Operators, "OPERATORS", plan);
    TakeText(s.Club, config.Club, "CLUB", plan);
    TakeText(s.Name, config.Name, "NAME", plan);
    for (const auto& line : config.Address) {
        std::string text;
        TakeText(text, line, "ADDRESS", plan);
        if (!text.empty()) s.Address.push_back(text);
    }
    TakeText(s.City, config.City, "ADDRESS-CITY", plan);
    TakeText(s.StateProvince, config.StateProvince, "ADDRESS-STATE-PROVINCE", plan);
    TakeText(s.PostalCode, config.PostalCode, "ADDRESS-POSTALCODE", plan);
    TakeText(s.Country, config.Country, "ADDRESS-COUNTRY", plan);
    TakeText(s.Email, config.Email, "EMAIL", plan);

    s.Categories = options.Categories;
    for (const auto& [tag, value] : config.Categories) {
        std::string* field = CategoryField(s.Categories, tag);
        if (field == nullptr) {
            plan.Notes.push_back(FilledText(TextName::QuentarNoSuchCategory, {tag}));
            continue;
        }
        std::string v = CategoryValue(tag, value);
        if (v.empty()) {
            plan.Refusal = FilledText(TextName::QuentarCategoryRefused, {tag, value});
            return;
        }
        const auto& given = options.CategoriesGiven;
        if (std::find(given.begin(), given.end(), tag) == given.end()) *field = v;
    }

    std::vector<std::string> missing;
    if (s.Name.empty()) missing.push_back("NAME");
    if (s.Address.empty()) missing.push_back("ADDRESS");
    if (s.Email.empty()) missing.push_back("EMAIL");
    if (!missing.empty())
        plan.Notes.push_back(FilledText(TextName::QuentarHeaderMissing, {ListedText(missing)}));
}

// The QSOs of the files to be written that were sent with more power than the category
// allows (LOW 100 W, QRP 5 W): a CATEGORY-POWER the log contradicts is said, with the QSOs.
void CheckPowerCategory(const QuentarOptions& options, ContestPlan& plan, File& bin) {
    const std::string& category = plan.Station.Categories.Power;
    int limit = category == "LOW" ? 100 : category == "QRP" ? 5 : 0;
    if (limit == 0) return;
    bool written[2] = {false, false};
    for (const auto& f : plan.Files) written[f.Mode == LogMode::Phone ? 1 : 0] = true;
    if (plan.Survey.HighestWatts[0] * written[0] <= limit &&
        plan.Survey.HighestWatts[1] * written[1] <= limit)
        return;
    constexpr size_t Named = 10;
    size_t over = 0;
    std::string named;
    LogChunks chunks(bin, nullptr, plan.Survey.Records);
    LogChunk chunk;
    while (chunks.Next(chunk)) {
        for (size_t k = 0; k < chunk.Size; ++k) {
            const QsoRecord& r = chunk.Records[k];
            if (!written[ContestOf(r)] || PowerWatts(r.Power) <= limit) continue;
            if (++over > Named) continue;
            std::string call = ContestCall(r);
            std::string_view power = PowerSent(r.Power);
            named += (over == 1 ? "" : SystemText(TextName::ListSeparator)) +
                     FilledText(TextName::QuentarRecordNamed,
                                {std::to_string(chunk.First + k + 1), call.empty() ? "?" : call,
                                 std::string(power) + (power == "KW" ? "" : " W")});
        }
    }
    if (over == 0) return;
    const auto& given = options.CategoriesGiven;
    std::string source = std::find(given.begin(), given.end(), "POWER") != given.end()
                             ? "--category-power=" + category
                             : FilledText(TextName::QuentarPowerOfConfig, {category});
    if (over > Named)
        named = FilledText(TextName::QuentarAndMore, {named, std::to_string(over - Named)});
    std::string watts = std::to_string(limit);
    plan.Notes.push_back(over == 1
                             ? FilledText(TextName::QuentarPowerOverOne, {source, watts, named})
                             : FilledText(TextName::QuentarPowerOverMany,
                                          {source, watts, std::to_string(over), named}));
}

}  // namespace

uint16_t PackFacts(const QsoFacts& facts) {
    return static_cast<uint16_t>((facts.Faults & FaultMask) | facts.State << StateShift);
}

QsoFacts UnpackFacts(uint16_t packed) {
    QsoFacts facts;
    facts.Faults = packed & FaultMask;
    facts.State = static_cast<uint8_t>(packed >> StateShift);
    return facts;
}

LogSurvey SurveyLog(File& bin, File* side, size_t records, int year) {
    LogSurvey survey;
    survey.Facts.reserve(records);
    std::array<ContestTally, 2> tallies;
    LogChunks chunks(bin, side, records);
    LogChunk chunk;
    bool reserved = false;
    // The dupe keys of a chunk are made first, so that the slot of each is fetched a few
    // records ahead of its insertion: the set is far larger than a cache.
    std::vector<uint64_t> keys(LogChunks::ChunkRecords);
    constexpr size_t Ahead = 8;
    while (chunks.Next(chunk)) {
        const auto& inChunk = chunk.Records;
        for (size_t k = 0; k < chunk.Size; ++k) keys[k] = DupeNumber(inChunk[k]);
        for (size_t k = 0; k < chunk.Size; ++k) {
            const QsoRecord& r = inChunk[k];
            if (k + Ahead < chunk.Size)
                tallies[ContestOf(inChunk[k + Ahead])].Seen.Prefetch(keys[k + Ahead]);
            QsoFacts facts = FactsOf(r, year);
            survey.Facts.push_back(PackFacts(facts));
            size_t contest = ContestOf(r);
            // The contest of the first QSO is nearly always the log's only one: its dupe
            // keys get their room at once.
            if (!reserved) tallies[contest].Seen.Reserve(records);
            reserved = true;
            tallies[contest].Add(r, facts, keys[k]);
            ++survey.Qsos[contest];
            survey.HighestWatts[contest] =
                std::max(survey.HighestWatts[contest], PowerWatts(r.Power));
            if (chunk.Hz[k] != 0) ++survey.WithFrequency;
        }
    }
    survey.Records = survey.Facts.size();
    survey.SideFailed = chunks.SideFailed();
    for (size_t c = 0; c < 2; ++c) survey.Claimed[c] = tallies[c].Total();
    return survey;
}

std::vector<QsoRecord> RecordsOfMode(const std::vector<QsoRecord>& records, LogMode mode) {
    std::vector<QsoRecord> out;
    for (const auto& r : records)
        if (IsPhone(r.Mode) == (mode == LogMode::Phone)) out.push_back(r);
    return out;
}

ContestPlan PlanContest(const QuentarOptions& options, LogSurvey survey, int year,
                        const std::string& base, const std::string& logName, File& bin) {
    ContestPlan plan;
    plan.Survey = std::move(survey);
    plan.Year = year;
    StationConfig config = StationFromConfigFile("dak.cfg");
    plan.Station.Call = options.Call.empty() ? config.MyCall : options.Call;
    if (!options.Cabrillo) return plan;

    const auto& qsos = plan.Survey.Qsos;
    LogMode mode = options.Mode != LogMode::None ? options.Mode
                   : qsos[0] > 0 && qsos[1] > 0  ? LogMode::Both
                   : qsos[0] > 0                 ? LogMode::Cw
                   : qsos[1] > 0                 ? LogMode::Phone
                                                 : LogMode::None;
    if (mode == LogMode::None) {
        plan.Refusal = FilledText(TextName::QuentarNoQsoForMode, {logName});
        return plan;
    }
    if (plan.Station.Call.empty()) {
        plan.Refusal = SystemText(TextName::QuentarNoCall);
        return plan;
    }
    if (!IsCallsign(plan.Station.Call)) {
        plan.Refusal = FilledText(TextName::QuentarBadMyCall, {plan.Station.Call});
        return plan;
    }
    TakeStation(config, options, plan);
    if (!plan.Refusal.empty()) return plan;

    if (mode == LogMode::Both) {
        plan.Files = {{base + "-CW.log", LogMode::Cw}, {base + "-SSB.log", LogMode::Phone}};
        plan.Notes.insert(plan.Notes.begin(),
                          FilledText(TextName::QuentarBothModes,
                                     {logName, plan.Files[0].Path, plan.Files[1].Path}));
        CheckPowerCategory(options, plan, bin);
        return plan;
    }
    plan.Files = {{base + ".log", mode}};
    plan.OtherModeIs = mode == LogMode::Phone ? LogMode::Cw : LogMode::Phone;
    plan.OtherMode = qsos[mode == LogMode::Phone ? 0 : 1];
    CheckPowerCategory(options, plan, bin);
    return plan;
}

void ReportRecords(const ContestPlan& plan, const std::vector<std::string>& adif, File& bin,
                   const std::function<void(const std::string&)>& say) {
    const LogSurvey& survey = plan.Survey;
    if (std::none_of(survey.Facts.begin(), survey.Facts.end(),
                     [](uint16_t f) { return (f & FaultMask) != 0; }))
        return;
    LogChunks chunks(bin, nullptr, survey.Records);
    LogChunk chunk;
    while (chunks.Next(chunk)) {
        for (size_t k = 0; k < chunk.Size; ++k) {
            size_t i = chunk.First + k;
            unsigned faults = survey.FactsAt(i).Faults;
            if (faults == FaultNone) continue;
            const QsoRecord& r = chunk.Records[k];
            std::vector<std::string> where;
            for (const auto& file : plan.Files)
                if (IsPhone(r.Mode) == (file.Mode == LogMode::Phone))
                    where.push_back(FilledText(TextName::QuentarXQsoLineIn, {file.Path}));
            if (IsDamaged(faults) && !adif.empty())
                where.push_back(FilledText(TextName::QuentarLeftOutOf, {ListedText(adif)}));
            if (where.empty()) continue;
            std::string places;
            for (size_t m = 0; m < where.size(); ++m)
                places += (m == 0 ? "" : SystemText(TextName::ListSeparator)) + where[m];
            say(FilledText(TextName::QuentarRecordFault,
                           {std::to_string(i + 1), FaultText(r, faults), places}));
        }
    }
}

}  // namespace dak
