// The station's header texts come from dak.cfg, the categories from dak.cfg and the
// options (an option beats the file); a text a Cabrillo file cannot carry is left out and
// said, a category value it cannot carry stops the run, as a bad option does.
#include "quentar/ContestPlan.h"

#include <algorithm>

#include "formats/StationConfig.h"
#include "formats/TextLog.h"
#include "quentar/ContestQso.h"

namespace dak {
namespace {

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
    plan.Notes.push_back(std::string(keyword) +
                         " of dak.cfg holds characters a Cabrillo file cannot carry (ASCII only): "
                         "left out");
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
            plan.Notes.push_back("CATEGORY-" + tag +
                                 " of dak.cfg is no category quentar sets: " + "ignored");
            continue;
        }
        std::string v = CategoryValue(tag, value);
        if (v.empty()) {
            plan.Refusal = "CATEGORY-" + tag + " of dak.cfg does not take \"" + value + "\"";
            return;
        }
        const auto& given = options.CategoriesGiven;
        if (std::find(given.begin(), given.end(), tag) == given.end()) *field = v;
    }

    std::vector<std::string> missing;
    if (s.Name.empty()) missing.push_back("NAME");
    if (s.Address.empty()) missing.push_back("ADDRESS");
    if (s.Email.empty()) missing.push_back("EMAIL");
    if (!missing.empty()) {
        std::string list;
        for (size_t i = 0; i < missing.size(); ++i)
            list += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
        plan.Notes.push_back("the sponsor asks for your " + list +
                             " in the Cabrillo header: put them in dak.cfg");
    }
}

// The QSOs of the files to be written that were sent with more power than the category
// allows (LOW 100 W, QRP 5 W): a CATEGORY-POWER the log contradicts is said, with the QSOs.
void CheckPowerCategory(const QuentarOptions& options, ContestPlan& plan) {
    const std::string& category = plan.Station.Categories.Power;
    int limit = category == "LOW" ? 100 : category == "QRP" ? 5 : 0;
    if (limit == 0) return;
    constexpr size_t Named = 10;
    size_t over = 0;
    std::string named;
    for (size_t i = 0; i < plan.All.size(); ++i) {
        const QsoRecord& r = plan.All[i];
        bool written = std::any_of(plan.Files.begin(), plan.Files.end(), [&r](const auto& f) {
            return IsPhone(r.Mode) == (f.Mode == LogMode::Phone);
        });
        if (!written || PowerWatts(r.Power) <= limit) continue;
        if (++over > Named) continue;
        std::string call = ContestCall(r);
        std::string_view power = PowerSent(r.Power);
        named += (over == 1 ? "" : ", ") + std::string("record ") + std::to_string(i + 1) + " " +
                 (call.empty() ? "?" : call) + " " + std::string(power) +
                 (power == "KW" ? "" : " W");
    }
    if (over == 0) return;
    const auto& given = options.CategoriesGiven;
    std::string source = std::find(given.begin(), given.end(), "POWER") != given.end()
                             ? "--category-power=" + category
                             : "CATEGORY-POWER " + category + " of dak.cfg";
    if (over > Named) named += " and " + std::to_string(over - Named) + " more";
    plan.Notes.push_back(source + " allows " + std::to_string(limit) + " W at most, but " +
                         std::to_string(over) + (over == 1 ? " QSO was" : " QSOs were") +
                         " sent with more: " + named);
}

}  // namespace

std::vector<QsoRecord> RecordsOfMode(const std::vector<QsoRecord>& records, LogMode mode) {
    std::vector<QsoRecord> out;
    for (const auto& r : records)
        if (IsPhone(r.Mode) == (mode == LogMode::Phone)) out.push_back(r);
    return out;
}

ContestPlan PlanContest(const QuentarOptions& options, std::vector<QsoRecord> records, int year,
                        const std::string& base, const std::string& logName) {
    ContestPlan plan;
    plan.All = std::move(records);
    plan.Year = year;
    StationConfig config = StationFromConfigFile("dak.cfg");
    plan.Station.Call = options.Call.empty() ? config.MyCall : options.Call;
    if (!options.Cabrillo) return plan;

    LogMode mode = options.Mode != LogMode::None ? options.Mode : ModeOfLog(plan.All);
    if (mode == LogMode::None) {
        plan.Refusal = logName + " holds no QSO: choose the contest with --mode=CW or --mode=SSB";
        return plan;
    }
    if (plan.Station.Call.empty()) {
        plan.Refusal =
            "no callsign for the Cabrillo log: put MYCALL in dak.cfg or give --call=CALL";
        return plan;
    }
    if (!IsCallsign(plan.Station.Call)) {
        plan.Refusal =
            "MYCALL of dak.cfg is no callsign (\"" + plan.Station.Call + "\"): give --call=CALL";
        return plan;
    }
    TakeStation(config, options, plan);
    if (!plan.Refusal.empty()) return plan;

    if (mode == LogMode::Both) {
        plan.Files = {{base + "-CW.log", LogMode::Cw}, {base + "-SSB.log", LogMode::Phone}};
        plan.Notes.insert(plan.Notes.begin(), logName +
                                                  " holds CW and phone QSOs: one Cabrillo file "
                                                  "for each contest, " +
                                                  plan.Files[0].Path + " and " +
                                                  plan.Files[1].Path);
        CheckPowerCategory(options, plan);
        return plan;
    }
    plan.Files = {{base + ".log", mode}};
    plan.OtherModeIs = mode == LogMode::Phone ? LogMode::Cw : LogMode::Phone;
    for (const auto& r : plan.All)
        if (IsPhone(r.Mode) != (mode == LogMode::Phone)) ++plan.OtherMode;
    CheckPowerCategory(options, plan);
    return plan;
}

std::vector<std::string> RecordReport(const ContestPlan& plan,
                                      const std::vector<std::string>& adif) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < plan.All.size(); ++i) {
        const QsoRecord& r = plan.All[i];
        unsigned faults = FaultsOf(r, plan.Year);
        if (faults == FaultNone) continue;
        std::vector<std::string> where;
        for (const auto& file : plan.Files)
            if (IsPhone(r.Mode) == (file.Mode == LogMode::Phone))
                where.push_back("an X-QSO: line in " + file.Path);
        if (IsDamaged(faults) && !adif.empty()) {
            std::string left = "left out of " + adif[0];
            for (size_t k = 1; k < adif.size(); ++k) left += " and " + adif[k];
            where.push_back(left);
        }
        if (where.empty()) continue;
        std::string line = "record " + std::to_string(i + 1) + ": " + FaultText(r, faults) + ": ";
        for (size_t k = 0; k < where.size(); ++k) line += (k == 0 ? "" : ", ") + where[k];
        lines.push_back(line);
    }
    return lines;
}

}  // namespace dak
