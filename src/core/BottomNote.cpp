// The notes of the log's own keys, and the dupe beep beside a note.
#include "core/BottomNote.h"

#include <cerrno>
#include <string>

#include "core/Dupe.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Services.h"
#include "screen/Notes.h"
#include "screen/Screen.h"

namespace dak {

void ShowBottomNote(std::string_view text, bool beep) {
    PostNote(text, NoteKind::Info);
    Audio* sound = Platform().Sound;
    if (beep && Run().DupeBeep && sound) {
        PresentScreen();
        sound->Beep(DupeBeepHz, DupeBeepMs);
    }
}

void ClearBottomNote() { ClearPassingNote(); }

bool BottomNoteShown() { return NoteShown(); }

void SayLogSaved() {
    size_t n = LogFiles().Qsos.Count();
    const std::string& log = LogFiles().LogFileName;
    ShowBottomNote(n == 1 ? FilledText(TextName::NoteSavedOne, {log})
                          : FilledText(TextName::NoteSavedMany, {std::to_string(n), log}));
}

void SayBackupCopied(bool copied) {
    const std::string& dir = Settings().BackupDir;
    if (dir.empty()) {
        ShowBottomNote(SystemText(TextName::NoteNoBakFolderSet));
        return;
    }
    if (copied) ShowBottomNote(FilledText(TextName::NoteBackupCopied, {dir + BaseName() + ".bin"}));
}

namespace {
TextName BackupReason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return TextName::BakNoFolder;
        case ENOSPC:
        case EDQUOT:
            return TextName::BakDiskFull;
        case EROFS:
            return TextName::BakWriteProtected;
        default:
            return TextName::BakCannotWrite;
    }
}
}  // namespace

void SayBackupFailed(const IoFailure& failure) {
    PostNote(FilledText(TextName::NoteBackupFailed, {SystemText(BackupReason(failure.Error)),
                                                     failure.Path, ErrorText(failure.Error)}),
             NoteKind::Alert);
}

void CheckBackupFolder() {
    const std::string& dir = Settings().BackupDir;
    if (dir.empty()) return;
    if (int error = FolderError(dir); error != 0)
        AddStartNotice(FilledText(TextName::BakFolderProblem, {dir, ErrorText(error)}));
}

void ResetBottomNote() { ResetNotes(); }

}  // namespace dak
