// The converter's run: usage or banner, finding the log, asking before a file is
// overwritten, and writing each chosen output with its progress marks.
#include "quentar/Quentar.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>

#include "formats/FrequencyFile.h"
#include "formats/MemoStore.h"
#include "formats/StationConfig.h"
#include "formats/TextLog.h"
#include "platform/Exit.h"
#include "platform/FileCase.h"
#include "platform/Files.h"
#include "quentar/Adif.h"
#include "quentar/Cabrillo.h"
#include "quentar/ContestPlan.h"
#include "quentar/ContestQso.h"
#include "quentar/HistoryExport.h"
#include "quentar/OutputFile.h"
#include "quentar/QuentarConsole.h"
#include "quentar/QuentarOptions.h"
#include "quentar/Version.h"

namespace dak {
namespace {

constexpr std::string_view Rule = "==================================================";
constexpr size_t ChunkRecords = 4096;

void SayTitle() {
    Say("Binary to Text Converter for  ");
    SayHighlight(true);
    Say("DAK  Rel. TAMR");
    SayHighlight(false);
    SayLineEnd();
    Say("version ");
    Say(ProgramVersion);
    Say("  by the DAK authors");
    SayLineEnd();
}

void ShowUsage() {
    SayLineEnd();
    Say(Rule);
    SayLineEnd();
    SayTitle();
    Say(Rule);
    SayLineEnd();
    SayText(TextName::QuentarUsage);
    SayLineEnd();
    SayText(TextName::QuentarExtension);
    SayLineEnd();
    SayText(TextName::QuentarOptionsHelp);
    SayLineEnd();
}

void ShowBanner() {
    SayClearScreen();
    Say(Rule);
    SayLineEnd();
    SayTitle();
    Say(Rule);
    SayLineEnd();
}

struct Output {
    std::string Path;
    enum Kind { Text, Cabrillo, Adif, Adx } What;
    LogMode Mode = LogMode::None;  // the contest of a Cabrillo file
};

// The names of every file the converter may write for base.
bool IsOutputName(const std::string& path, const std::string& base) {
    for (const char* suffix : {".TXT", ".log", "-CW.log", "-SSB.log", ".adi", ".adx"})
        if (path == base + suffix) return true;
    return false;
}

bool HasLowerCase(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

enum class Found { Log, None, IsAnOutput };

// The log as the logger names it from the same name (its folders as typed, its file's own
// name in upper case): the name itself when it has an extension of its own (dak x.dat
// writes X.DAT), else the name with the suffix the converter asks for, then the one the
// logger writes; and as the logger does, a log already there under another case of the
// same name (x.dat, test.bin). base follows the log found, so its memo, side file and
// outputs sit beside it; lowerCase tells which spelling the memo file is looked for first.
Found OpenInput(File& file, const std::string& name, std::string& base, bool& lowerCase) {
    bool ownExtension = name != base && name != base + ".BIN" && name != base + ".bin";
    std::vector<std::string> candidates;
    if (ownExtension) candidates.push_back(name);
    candidates.push_back(base + ".BIN");
    candidates.push_back(base + ".bin");
    if (ownExtension) candidates.push_back(FindFileAnyCase(name));
    candidates.push_back(FindFileAnyCase(base + ".bin"));
    bool collides = false;
    for (const std::string& path : candidates) {
        if (path.empty() || !FileExists(path)) continue;
        std::string found = StripExtension(path);
        if (IsOutputName(path, found)) {
            collides = true;
            continue;
        }
        if (file.OpenRead(path) != OpenResult::Ok) continue;
        base = found;
        lowerCase = HasLowerCase(path.substr(std::min(path.size(), base.size())));
        return Found::Log;
    }
    return collides ? Found::IsAnOutput : Found::None;
}

// The memo file that belongs to the log: the same case first.
MemoStore OpenMemos(const std::string& base, bool lowerCase) {
    bool opened = false;
    MemoStore store = LoadMemoStore(base + (lowerCase ? ".mem" : ".MEM"), opened);
    if (!opened) store = LoadMemoStore(base + (lowerCase ? ".MEM" : ".mem"), opened);
    return store;
}

}  // namespace

bool MayWrite(const std::string& path) {
    File probe;
    if (probe.OpenRead(path) != OpenResult::Ok) return true;
    probe.Close();
    Say(path);
    SayText(TextName::QuentarOverwrite);
    SayText(TextName::QuentarHitY);
    SayLineEnd();
    int key = ReadOneKey();
    return key == 'Y' || key == 'y';
}

namespace {

// Every whole record of the log, from its start; leftover gets the bytes of a record cut
// short at the end.
std::vector<QsoRecord> ReadRecords(File& bin, size_t& leftover) {
    uint64_t size = bin.Size();
    bin.Seek(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    bytes.resize(bin.Read(bytes.data(), bytes.size()));
    leftover = bytes.size() % QsoRecord::Size;
    std::vector<QsoRecord> records;
    records.reserve(bytes.size() / QsoRecord::Size);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i + QsoRecord::Size <= bytes.size(); i += QsoRecord::Size)
        records.push_back(QsoRecord::Decode(p + i));
    return records;
}

// The text log, read and written in chunks so a log of any size needs little memory.
size_t WriteTextLog(File& bin, const std::string& path, const MemoStore& memos,
                    TextEncoding encoding) {
    OutputFile out(path);
    out.Text += TextLogHeader;
    out.Text += TextLineEnd;
    bin.Seek(0);
    std::string chunk(ChunkRecords * QsoRecord::Size, '\0');
    size_t carried = 0;  // bytes of a record split between two chunks
    for (;;) {
        size_t got = bin.Read(chunk.data() + carried, chunk.size() - carried);
        size_t have = carried + got;
        size_t whole = have / QsoRecord::Size;
        const auto* p = reinterpret_cast<const uint8_t*>(chunk.data());
        for (size_t i = 0; i < whole; ++i) {
            AppendTextLine(out.Text, QsoRecord::Decode(p + i * QsoRecord::Size), memos, encoding);
            CountProgress();
            out.Spill();
        }
        carried = have - whole * QsoRecord::Size;
        if (carried > 0) chunk.replace(0, carried, chunk, whole * QsoRecord::Size, carried);
        if (got == 0 || have < chunk.size()) break;
    }
    out.Commit();
    return carried;
}

uint32_t FrequencyOf(const ContestPlan& plan, size_t i) {
    return i < plan.FrequencyHz.size() ? plan.FrequencyHz[i] : 0;
}

void WriteCabrillo(const std::string& path, const ContestPlan& plan, LogMode mode) {
    std::vector<QsoRecord> qsos = RecordsOfMode(plan.All, mode);
    OutputFile out(path);
    AppendCabrilloHeader(out.Text, qsos, mode, plan.Year, plan.Station);
    for (size_t i = 0; i < plan.All.size(); ++i) {
        const QsoRecord& r = plan.All[i];
        if (IsPhone(r.Mode) != (mode == LogMode::Phone)) continue;
        AppendCabrilloQso(out.Text, r, plan.Year, plan.Station.Call, FrequencyOf(plan, i));
        CountProgress();
        out.Spill();
    }
    AppendCabrilloEnd(out.Text);
    out.Commit();
}

void WriteAdif(const std::string& path, const ContestPlan& plan, const MemoStore& memos, bool xml) {
    OutputFile out(path);
    (xml ? AppendAdxHeader : AppendAdifHeader)(out.Text);
    const std::string& call = plan.Station.Call;
    std::string_view station = IsCallsign(call) ? std::string_view(call) : "";
    for (size_t i = 0; i < plan.All.size(); ++i) {
        const QsoRecord& r = plan.All[i];
        if (!IsContestQso(r, plan.Year)) continue;
        (xml ? AppendAdxRecord : AppendAdifRecord)(out.Text, r, plan.Year, memos, station,
                                                   FrequencyOf(plan, i));
        CountProgress();
        out.Spill();
    }
    if (xml) AppendAdxEnd(out.Text);
    out.Commit();
}

// The frequencies of the side file that belongs to the log (the same case first), where
// they fit their records; a side file that is missing or unreadable gives the band's edges.
void ReadFrequencies(const std::string& base, bool lowerCase, ContestPlan& plan) {
    File side;
    std::string first = base + (lowerCase ? ".frq" : ".FRQ");
    std::string second = base + (lowerCase ? ".FRQ" : ".frq");
    if (side.OpenRead(first) != OpenResult::Ok && side.OpenRead(second) != OpenResult::Ok) return;
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(side.Size()));
        bytes.resize(side.Read(bytes.data(), bytes.size()));
        side.Close();
    } catch (const ProgramExit&) {
        plan.Notes.push_back(side.Name() + " cannot be read: every QSO has its band's edge");
        return;
    }
    plan.FrequencyHz = MatchFrequencies(plan.All, bytes);
    size_t exact = static_cast<size_t>(std::count_if(
        plan.FrequencyHz.begin(), plan.FrequencyHz.end(), [](uint32_t hz) { return hz != 0; }));
    plan.Notes.push_back(side.Name() + ": the radio's frequency for " + std::to_string(exact) +
                         " of " + std::to_string(plan.All.size()) +
                         " QSOs; the others have their band's edge");
}

// The year the log was last written, in UTC; 0 when the file system cannot tell.
int YearWritten(const std::string& path) {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(path, ec);
    if (ec) return 0;
    auto days = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(written));
    return static_cast<int>(std::chrono::year_month_day{days}.year());
}

int Refuse(const std::string& message) {
    SayError("quentar: " + message);
    return QuentarRefused;
}

void SayLine(const std::string& line) {
    Say(line);
    SayLineEnd();
}

int Run(const std::vector<std::string>& args) {
    // The texts' language first, before anything is said (an option's error included):
    // --lang, else dak.cfg's LANGUAGE. The options are then read again in that language.
    std::optional<Language> lang = LangOption(args);
    Texts().Lang = lang                    ? *lang
                   : FileExists("dak.cfg") ? StationFromConfigFile("dak.cfg").Lang
                                           : Language::Japanese;
    QuentarOptions options = ParseQuentarArgs(args);
    if (options.Usage) {
        ShowUsage();
        return 0;
    }
    if (!options.Error.empty()) return Refuse(options.Error);
    ShowBanner();
    if (!options.HistoryOut.empty()) return WriteCallHistory(options);
    std::string name = UpperFilePart(options.Name);
    std::string base = StripExtension(name);
    File bin;
    bool lowerCase = false;
    Found found = OpenInput(bin, name, base, lowerCase);
    if (found == Found::IsAnOutput)
        return Refuse(FilledText(TextName::QuentarIsOutputName, {options.Name}));
    if (found == Found::None) {
        // Said as ever on the console, and told by the status: a script that runs quentar
        // after the contest must not take a missing log for a converted one.
        Say(base + ".BIN");
        SayText(TextName::QuentarNotFound);
        SayLineEnd();
        return QuentarNoLog;
    }

    size_t leftover = 0;
    bool contest = options.Cabrillo || options.Adif || options.Adx;
    ContestPlan plan;
    if (contest) {
        std::vector<QsoRecord> records = ReadRecords(bin, leftover);
        int year = options.Year != 0 ? options.Year : YearWritten(bin.Name());
        if (year == 0) return Refuse(SystemText(TextName::QuentarNoYear));
        plan = PlanContest(options, std::move(records), year, base, bin.Name());
        if (!plan.Refusal.empty()) return Refuse(plan.Refusal);
        ReadFrequencies(base, lowerCase, plan);
    }

    std::vector<Output> outputs;
    if (options.Text) outputs.push_back({base + ".TXT", Output::Text});
    for (const auto& f : plan.Files) outputs.push_back({f.Path, Output::Cabrillo, f.Mode});
    std::vector<std::string> adifPaths;
    if (options.Adif) outputs.push_back({base + ".adi", Output::Adif});
    if (options.Adx) outputs.push_back({base + ".adx", Output::Adx});
    for (const auto& o : outputs) {
        if (o.Path == bin.Name())
            return Refuse(FilledText(TextName::QuentarIsOutputName, {bin.Name()}));
        if (o.What == Output::Adif || o.What == Output::Adx) adifPaths.push_back(o.Path);
    }
    for (const auto& o : outputs)
        if (!MayWrite(o.Path)) return 0;

    MemoStore memos = OpenMemos(base, lowerCase);
    for (const auto& o : outputs) {
        Say("creating ... " + o.Path);
        SayLineEnd();
        Quentar().Progress = 0;
        if (o.What == Output::Text) {
            leftover = WriteTextLog(bin, o.Path, memos,
                                    options.Utf8 ? TextEncoding::Utf8 : TextEncoding::Log);
        } else if (o.What == Output::Cabrillo) {
            WriteCabrillo(o.Path, plan, o.Mode);
        } else {
            WriteAdif(o.Path, plan, memos, o.What == Output::Adx);
        }
        SayLineEnd();
    }
    if (contest) {
        for (const auto& line : plan.Notes) SayLine(line);
        if (!plan.Files.empty() && plan.OtherMode > 0)
            SayFilledLine(FilledText(plan.OtherModeIs == LogMode::Phone
                                         ? TextName::QuentarOtherPhone
                                         : TextName::QuentarOtherCw,
                                     {std::to_string(plan.OtherMode), plan.Files[0].Path}));
        for (const auto& line : RecordReport(plan, adifPaths)) SayLine(line);
    }
    if (leftover > 0)
        SayFilledLine(FilledText(TextName::QuentarTornEnd, {bin.Name(), std::to_string(leftover)}));
    bin.Close();
    Say("completed  :-)");
    SayLineEnd();
    return 0;
}

}  // namespace

std::string StripExtension(const std::string& name) {
    // Only the file name itself: a "." in a directory name is no extension.
    size_t slash = name.rfind('/');
    size_t from = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.find('.', from);
    std::string base = name;
    if (dot != std::string::npos) base.erase(dot, 4);
    return base;
}

int RunQuentar(const std::vector<std::string>& args, Console& console) {
    SetReportName("quentar");
    UseConsole(console);
    int status;
    try {
        status = Run(args);
    } catch (const std::bad_alloc&) {
        SayLineEnd();
        SayError("quentar: " + SystemText(TextName::QuentarNoMemory));
        status = ExitIoError;
    } catch (const ProgramExit& e) {
        SayLineEnd();
        if (!e.Message.empty()) SayError(e.Message);
        status = e.Status;
    }
    console.Flush();
    return status;
}

}  // namespace dak
