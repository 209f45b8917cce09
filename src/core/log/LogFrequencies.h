// The side file NAME.frq kept in step with the log: every append, edit, delete, band move,
// rewrite and backup copy of the log carries the QSOs' frequencies with it. The file is
// advisory (each entry names the record it belongs to), so a failure on it is told to the
// operator and never ends the program or stops the contest; QsoList holds the frequencies in
// memory and the next rewrite of the log writes the side file whole again.
#pragma once

#include <cstdint>
#include <string>

#include "formats/QsoRecord.h"

namespace dak {

struct LogFrequenciesState {
    std::string Notice;  // the last failure on the side file, as the operator was told it
    bool Fresh = false;  // Notice came since ShowFreshFrequencyNotice last drew it
};

LogFrequenciesState& LogFrequencies();
void ResetLogFrequencies();

std::string FrequencyFileName();        // LogName's base + ".frq"
std::string FrequencyBackupFileName();  // the side file of BackupFile: NAME.frq.bak

// At start, once the log's own checks are done: a leftover of an interrupted rewrite goes, a
// torn tail is set aside as the log's is, entries past the end of the log are cut.
void OpenFrequencyFile();
// Every QsoNode's frequency from the side file, where an entry fits its record.
void LoadFrequencies();

// The entry of the record just appended to the log at index; synced with the log's flush.
void AppendFrequency(size_t index, const QsoRecord& record, uint32_t hz, bool sync);
// The record at index was overwritten in place (an edit): its entry follows when it changed.
void FrequencyEdited(size_t index, const QsoRecord& old, uint32_t oldHz);
// The log was cut to count records.
void CutFrequencies(size_t count);
// The side file as QsoList makes it.
std::string FrequencyBytes();
// Whether the log's files include a side file: it exists, or a QSO has a frequency for it.
bool FrequenciesKept();

// The side file's part in a rewrite of the log, step for step beside the log's own: a new
// file written and synced beside it, the old one kept as FrequencyBackupFileName(), the new
// one renamed into place. Created before the log's steps start, it decides once whether the
// side file takes part.
class FrequencyRewrite {
  public:
    FrequencyRewrite();
    void WriteTemp();
    void KeepBackup();
    void Commit();
    void Discard();

  private:
    bool active_;
    bool written_ = false;
    bool failed_ = false;  // a step of this rewrite failed
};

// The line the operator reads about the side file (row 24), from this one place.
void ShowFrequencyNotice(const std::string& text);
// Draws a notice that came while a QSO was logged once more, after the windows the logging
// redraws, so the operator sees it.
void ShowFreshFrequencyNotice();

}  // namespace dak
