// The converter's run: usage or banner, finding the log, asking before a file is
// overwritten, and writing each chosen output with its progress marks.
#include "converter/Quentar.h"

#include <chrono>
#include <filesystem>
#include <new>

#include "converter/Adif.h"
#include "converter/Cabrillo.h"
#include "converter/ConfigCall.h"
#include "converter/ContestQso.h"
#include "converter/MemoStore.h"
#include "converter/QuentarConsole.h"
#include "converter/QuentarOptions.h"
#include "converter/TextLog.h"
#include "converter/Version.h"
#include "platform/Exit.h"
#include "platform/Files.h"

namespace dak {
namespace {

constexpr std::string_view Rule = "==================================================";
constexpr size_t ChunkRecords = 4096;
constexpr size_t FlushBytes = 1 << 18;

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
    SayJapanese("使い方   QUENTAR <バイナリーファイル名>");
    SayLineEnd();
    SayJapanese("拡張子 BIN は省略できます。");
    SayLineEnd();
    Say("         QUENTAR --cabrillo [options] NAME   writes NAME.log (Cabrillo 3.0)\n"
        "         QUENTAR --adif [options] NAME       writes NAME.adi (ADIF 3.1)\n"
        "         (--text as well writes NAME.TXT beside them)\n"
        "options: --call=CALL (else MYCALL of dak.cfg)   --year=YYYY   --mode=CW|SSB\n"
        "         --category-operator= -assisted= -band= -power= -station= -transmitter=\n");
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
    enum Kind { Text, Cabrillo, Adif } What;
};

// The log's file in the case the converter asks for, else in the case the logger writes.
bool OpenInput(File& file, const std::string& base, bool& lowerCase) {
    if (file.OpenRead(base + ".BIN") == OpenResult::Ok) {
        lowerCase = false;
        return true;
    }
    if (file.OpenRead(base + ".bin") == OpenResult::Ok) {
        lowerCase = true;
        return true;
    }
    return false;
}

// The memo file that belongs to the log: the same case first.
MemoStore OpenMemos(const std::string& base, bool lowerCase) {
    // The second spelling is tried only when the first file does not exist; one that exists but
    // cannot be opened ends the program inside LoadMemoStore. With neither file the store is empty
    // and each memo number gives no text.
    bool opened = false;
    MemoStore store = LoadMemoStore(base + (lowerCase ? ".mem" : ".MEM"), opened);
    if (!opened) store = LoadMemoStore(base + (lowerCase ? ".MEM" : ".mem"), opened);
    return store;
}

bool MayWrite(const std::string& path) {
    File probe;
    if (probe.OpenRead(path) != OpenResult::Ok) return true;
    probe.Close();
    Say(path);
    SayJapanese(" が存在します。上書きしてよろしいですか？ ");
    Say("Hit Y or y to continue");
    SayLineEnd();
    int key = ReadOneKey();
    return key == 'Y' || key == 'y';
}

// An output file written in pieces of about FlushBytes as its text is made.
class OutputFile {
  public:
    explicit OutputFile(const std::string& path) {
        if (!file_.Create(path)) FatalIoError("create", path, file_.LastError());
        Text.reserve(FlushBytes + 4096);
    }
    std::string Text;  // what is still to be written
    void Spill() {
        if (Text.size() < FlushBytes) return;
        file_.Write(Text.data(), Text.size());
        Text.clear();
    }
    void Finish() {
        file_.Write(Text.data(), Text.size());
        Text.clear();
        file_.Close();
    }

  private:
    File file_;
};

// Every whole record of the log, from its start; leftover gets the bytes of a record cut
// short at the end.
std::vector<QsoRecord> ReadRecords(File& bin, size_t& leftover) {
    uint64_t size = bin.Size();
    bin.Seek(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Cut to what was really read, so a short read leaves no zero bytes to be decoded as records.
    bytes.resize(bin.Read(bytes.data(), bytes.size()));
    // A file of 60 bytes gives two records and a leftover of 6.
    leftover = bytes.size() % QsoRecord::Size;
    std::vector<QsoRecord> records;
    records.reserve(bytes.size() / QsoRecord::Size);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i + QsoRecord::Size <= bytes.size(); i += QsoRecord::Size)
        records.push_back(QsoRecord::Decode(p + i));
    return records;
}

// The text log, read and written in chunks so a log of any size needs little memory.
size_t WriteTextLog(File& bin, const std::string& path, const MemoStore& memos) {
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
            AppendTextLine(out.Text, QsoRecord::Decode(p + i * QsoRecord::Size), memos);
            CountProgress();
            out.Spill();
        }
        carried = have - whole * QsoRecord::Size;
        if (carried > 0) chunk.replace(0, carried, chunk, whole * QsoRecord::Size, carried);
        if (got == 0 || have < chunk.size()) break;
    }
    out.Finish();
    return carried;
}

void WriteCabrillo(const std::string& path, const std::vector<QsoRecord>& qsos, LogMode mode,
                   int year, const std::string& myCall, const CabrilloCategories& categories) {
    OutputFile out(path);
    AppendCabrilloHeader(out.Text, qsos, mode, myCall, categories);
    for (const auto& r : qsos) {
        AppendCabrilloQso(out.Text, r, year, myCall);
        CountProgress();
        out.Spill();
    }
    AppendCabrilloEnd(out.Text);
    out.Finish();
}

void WriteAdif(const std::string& path, const std::vector<QsoRecord>& all, int year,
               const MemoStore& memos, const std::string& myCall) {
    OutputFile out(path);
    AppendAdifHeader(out.Text);
    std::string_view station = IsCallsign(myCall) ? std::string_view(myCall) : "";
    for (const auto& r : all) {
        if (!IsContestQso(r, year)) continue;
        AppendAdifRecord(out.Text, r, year, memos, station);
        CountProgress();
        out.Spill();
    }
    out.Finish();
}

// The year the log was last written, in UTC; 0 when the file system cannot tell.
int YearWritten(const std::string& path) {
    // With an error_code the call reports failure without throwing, and Run can then ask for
    // --year.
    std::error_code ec;
    auto written = std::filesystem::last_write_time(path, ec);
    if (ec) return 0;
    // The file clock may count from another epoch, so the time goes to the system clock before the
    // calendar is applied. No time zone is used: a log written just after midnight UTC on New
    // Year's Day gives the new year.
    auto days = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(written));
    return static_cast<int>(std::chrono::year_month_day{days}.year());
}

// Returns the status so that a caller can report and leave in one statement.
int Refuse(const std::string& message) {
    SayError("quentar: " + message);
    return QuentarRefused;
}

// "1 record", "2 records".
std::string Count(size_t n, const std::string& thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// What the contest formats need of the whole log, found before anything is asked.
struct ContestPlan {
    std::vector<QsoRecord> All;       // every whole record
    std::vector<QsoRecord> Cabrillo;  // the contest QSOs of the chosen mode
    size_t Unfit = 0;                 // records no contest file can carry
    size_t OtherMode = 0;             // QSOs of the mode the Cabrillo entry is not for
    int Year = 0;
    std::string MyCall;
    LogMode Mode = LogMode::None;
};

// Fills plan; returns an exit status when the run must stop, else -1.
int PlanContest(const QuentarOptions& options, File& bin, ContestPlan& plan, size_t& leftover) {
    const std::string& binPath = bin.Name();
    plan.All = ReadRecords(bin, leftover);
    plan.Year = options.Year != 0 ? options.Year : YearWritten(binPath);
    if (plan.Year == 0) return Refuse("the year of the QSOs is not known: give it with --year");
    plan.MyCall = options.Call.empty() ? MyCallFromConfigFile("dak.cfg") : options.Call;
    for (const auto& r : plan.All)
        if (!IsContestQso(r, plan.Year)) ++plan.Unfit;
    if (!options.Cabrillo) return -1;

    plan.Mode = options.Mode != LogMode::None ? options.Mode : ModeOfLog(plan.All);
    if (plan.Mode == LogMode::Both)
        return Refuse(binPath +
                      " holds CW and phone QSOs: choose one contest with --mode=CW "
                      "or --mode=SSB");
    if (plan.Mode == LogMode::None)
        return Refuse(binPath + " holds no QSO: choose the contest with --mode=CW or --mode=SSB");
    if (plan.MyCall.empty())
        return Refuse(
            "no callsign for the Cabrillo log: put MYCALL in dak.cfg or give "
            "--call=CALL");
    if (!IsCallsign(plan.MyCall))
        return Refuse("MYCALL of dak.cfg is no callsign (\"" + plan.MyCall +
                      "\"): give --call=CALL");
    for (const auto& r : plan.All) {
        if (!IsContestQso(r, plan.Year)) continue;
        if (IsPhone(r.Mode) == (plan.Mode == LogMode::Phone))
            plan.Cabrillo.push_back(r);
        else
            ++plan.OtherMode;
    }
    return -1;
}

void ReportLeftOut(const ContestPlan& plan, bool cabrillo) {
    if (plan.Unfit > 0)
        Say(Count(plan.Unfit, "record") +
            " with a band, date, time or callsign the file cannot carry left out\n");
    if (cabrillo && plan.OtherMode > 0)
        Say(Count(plan.OtherMode, plan.Mode == LogMode::Phone ? "CW QSO" : "phone QSO") +
            " of the other contest left out\n");
}

int Run(const QuentarOptions& options) {
    if (options.Usage) {
        ShowUsage();
        return 0;
    }
    if (!options.Error.empty()) return Refuse(options.Error);
    ShowBanner();
    std::string base = StripExtension(options.Name);
    File bin;
    bool lowerCase = false;
    if (!OpenInput(bin, base, lowerCase)) {
        Say(base + ".BIN");
        SayJapanese(" がみつかりません");
        SayLineEnd();
        return 0;
    }

    size_t leftover = 0;
    ContestPlan plan;
    if (options.Cabrillo || options.Adif) {
        if (int status = PlanContest(options, bin, plan, leftover); status >= 0) return status;
    }

    std::vector<Output> outputs;
    if (options.Text) outputs.push_back({base + ".TXT", Output::Text});
    if (options.Cabrillo) outputs.push_back({base + ".log", Output::Cabrillo});
    if (options.Adif) outputs.push_back({base + ".adi", Output::Adif});
    for (const auto& o : outputs)
        if (!MayWrite(o.Path)) return 0;

    MemoStore memos = OpenMemos(base, lowerCase);
    for (const auto& o : outputs) {
        Say("creating ... " + o.Path);
        SayLineEnd();
        Quentar().Progress = 0;
        if (o.What == Output::Text) {
            leftover = WriteTextLog(bin, o.Path, memos);
        } else if (o.What == Output::Cabrillo) {
            WriteCabrillo(o.Path, plan.Cabrillo, plan.Mode, plan.Year, plan.MyCall,
                          options.Categories);
        } else {
            WriteAdif(o.Path, plan.All, plan.Year, memos, plan.MyCall);
        }
        SayLineEnd();
        if (o.What != Output::Text) ReportLeftOut(plan, o.What == Output::Cabrillo);
    }
    if (leftover > 0)
        Say(bin.Name() + " ends in " + Count(leftover, "byte") +
            " that are no whole record; they were not converted\n");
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
    // Finds the first "." of the file name, not the last: "a.b.c" becomes "a", because ".b.c" is
    // four characters.
    size_t dot = name.find('.', from);
    std::string base = name;
    // Four characters at most are taken out, fewer when the name ends sooner. Longer endings keep
    // their tail, so "x.data" becomes "xa".
    if (dot != std::string::npos) base.erase(dot, 4);
    return base;
}

// The console is bound before anything can be said. The arguments are parsed inside the try block,
// so running out of memory there is reported too.
int RunQuentar(const std::vector<std::string>& args, Console& console) {
    SetReportName("quentar");
    UseConsole(console);
    int status;
    try {
        status = Run(ParseQuentarArgs(args));
    } catch (const std::bad_alloc&) {
        // Ends a line of progress marks that may be open, so the message starts on a line of its
        // own.
        SayLineEnd();
        SayError("quentar: not enough memory for this log");
        status = ExitIoError;
    } catch (const ProgramExit& e) {
        SayLineEnd();
        if (!e.Message.empty()) SayError(e.Message);
        status = e.Status;
    }
    // Reached after success and after both handled exceptions, so output still buffered is shown
    // in each case.
    console.Flush();
    return status;
}

}  // namespace dak
