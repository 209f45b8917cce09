// The converter's run: usage or banner, finding the log, asking before a file is
// overwritten, and writing each chosen output with its progress marks.
#include "quentar/Quentar.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>

#include "formats/MemoStore.h"
#include "formats/StateFile.h"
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
#include "quentar/LogChunks.h"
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

void WriteCabrillo(const std::string& path, const ContestPlan& plan, LogMode mode, File& bin,
                   File* side) {
    const size_t contest = mode == LogMode::Phone ? 1 : 0;
    const LogSurvey& survey = plan.Survey;
    OutputFile out(path);
    AppendCabrilloHeader(out.Text, mode, plan.Station, survey.Claimed[contest],
                         survey.HighestWatts[contest]);
    CabrilloWriter writer(plan.Year, plan.Station.Call);
    LogChunks chunks(bin, side, survey.Records);
    FormatChunks(chunks, out, [&](const LogChunk& chunk, std::string& text) {
        size_t written = 0;
        for (size_t k = 0; k < chunk.Size; ++k) {
            const QsoRecord& r = chunk.Records[k];
            if (ContestOf(r) != contest) continue;
            writer.Append(text, r, survey.FactsAt(chunk.First + k), chunk.Hz[k]);
            ++written;
        }
        return written;
    });
    AppendCabrilloEnd(out.Text);
    out.Commit();
}

void WriteAdif(const std::string& path, const ContestPlan& plan, const MemoStore& memos, bool xml,
               File& bin, File* side) {
    OutputFile out(path);
    (xml ? AppendAdxHeader : AppendAdifHeader)(out.Text);
    const std::string& call = plan.Station.Call;
    std::string_view station = IsCallsign(call) ? std::string_view(call) : "";
    AdifWriter writer(xml, plan.Year, memos, station);
    LogChunks chunks(bin, side, plan.Survey.Records);
    FormatChunks(chunks, out, [&](const LogChunk& chunk, std::string& text) {
        size_t written = 0;
        for (size_t k = 0; k < chunk.Size; ++k) {
            QsoFacts facts = plan.Survey.FactsAt(chunk.First + k);
            if (IsDamaged(facts.Faults)) continue;
            writer.Append(text, chunk.Records[k], facts, chunk.Hz[k]);
            ++written;
        }
        return written;
    });
    if (xml) AppendAdxEnd(out.Text);
    out.Commit();
}

// The side file that belongs to the log (the same case first); closed when there is none.
void OpenSideFile(File& side, const std::string& base, bool lowerCase) {
    std::string first = base + (lowerCase ? ".frq" : ".FRQ");
    std::string second = base + (lowerCase ? ".FRQ" : ".frq");
    if (side.OpenRead(first) != OpenResult::Ok) side.OpenRead(second);
}

// What the side file gave, told with the other notes.
void NoteFrequencies(const File& side, ContestPlan& plan) {
    if (!side.IsOpen()) return;
    if (plan.Survey.SideFailed) {
        plan.Notes.push_back(FilledText(TextName::QuentarFrequenciesUnreadable, {side.Name()}));
        return;
    }
    plan.Notes.push_back(FilledText(TextName::QuentarFrequenciesRead,
                                    {side.Name(), std::to_string(plan.Survey.WithFrequency),
                                     std::to_string(plan.Survey.Records)}));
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
    File side;
    if (contest) {
        int year = options.Year != 0 ? options.Year : YearWritten(bin.Name());
        if (year == 0) return Refuse(SystemText(TextName::QuentarNoYear));
        // The exchanges resolve as the logger resolved them: with the abbreviations the
        // station's tamr.dat adds.
        ReadStateFile(FindDataFile("tamr.dat"));
        if (StateTable().OldOrder) {
            SayText(TextName::StateFileOldOrder);
            SayLineEnd();
        }
        // The log as it stands now is the log converted, even if the logger adds to it
        // meanwhile: every file written holds its first records only.
        uint64_t size = bin.Size();
        leftover = static_cast<size_t>(size % QsoRecord::Size);
        OpenSideFile(side, base, lowerCase);
        LogSurvey survey = SurveyLog(bin, side.IsOpen() ? &side : nullptr,
                                     static_cast<size_t>(size / QsoRecord::Size), year);
        plan = PlanContest(options, std::move(survey), year, base, bin.Name(), bin);
        if (!plan.Refusal.empty()) return Refuse(plan.Refusal);
        NoteFrequencies(side, plan);
    }
    File* sideFile = side.IsOpen() && !plan.Survey.SideFailed ? &side : nullptr;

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
            WriteCabrillo(o.Path, plan, o.Mode, bin, sideFile);
        } else {
            WriteAdif(o.Path, plan, memos, o.What == Output::Adx, bin, sideFile);
        }
        SayLineEnd();
    }
    if (contest) {
        for (const auto& line : plan.Notes) SayFilledLine(line);
        if (!plan.Files.empty() && plan.OtherMode > 0)
            SayFilledLine(FilledText(plan.OtherModeIs == LogMode::Phone
                                         ? TextName::QuentarOtherPhone
                                         : TextName::QuentarOtherCw,
                                     {std::to_string(plan.OtherMode), plan.Files[0].Path}));
        ReportRecords(plan, adifPaths, bin, [](const std::string& line) { SayFilledLine(line); });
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
