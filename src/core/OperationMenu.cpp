// The operation menu's items and what each one runs. The menu remembers the item chosen
// last and opens on it.
#include "core/OperationMenu.h"

#include <array>

#include "core/BottomNote.h"
#include "core/CwKeys.h"
#include "core/ExitProgram.h"
#include "core/Score.h"
#include "core/log/LogFiles.h"
#include "cw/Messages.h"
#include "formats/SystemTexts.h"
#include "geo/StateMaps.h"
#include "screen/Popups.h"

namespace dak {

namespace {

constexpr int MenuNumber = 1;

struct MenuItem {
    TextName Text;  // 18 bytes in either language
    void (*Run)(QsoRecord&);
};

void Backup(QsoRecord& record) {
    SaveLog(record);
    SayLogSaved();
}
void RecalculateCmd(QsoRecord&) { Recalculate(); }
void CwSettings(QsoRecord&) { CwMenu(); }
void Memo(QsoRecord& record) { EditMemo(record); }
void ResetMemosCmd(QsoRecord&) { ResetMemos(); }
void Map1(QsoRecord&) { ShowWorkedGrid(); }
void Map2(QsoRecord&) { ShowStateMapPages(); }
void Exit(QsoRecord&) { ExitProgram(); }

const std::array<MenuItem, 8> Items{{
    {TextName::MenuBackup, Backup},
    {TextName::MenuRecalculate, RecalculateCmd},
    {TextName::MenuCwSettings, CwSettings},
    {TextName::MenuMemo, Memo},
    {TextName::MenuResetMemos, ResetMemosCmd},
    {TextName::MenuMap1, Map1},
    {TextName::MenuMap2, Map2},
    {TextName::MenuExit, Exit},
}};

// The items in one language, the unused rows of the menu empty.
MenuItems ItemsIn(Language lang) {
    MenuItems items;
    for (size_t i = 0; i < Items.size(); ++i) items[i] = SystemText(Items[i].Text, lang);
    return items;
}

}  // namespace

const MenuItems& OperationMenuItems() {
    static const MenuItems japanese = ItemsIn(Language::Japanese);
    static const MenuItems english = ItemsIn(Language::English);
    return Texts().Lang == Language::English ? english : japanese;
}

void OperationMenu(QsoRecord& record) {
    int chosen = ChooseFromMenu(MenuNumber, OperationMenuItems(), 3, 3);
    if (chosen >= 1 && chosen <= static_cast<int>(Items.size())) {
        Items[static_cast<size_t>(chosen - 1)].Run(record);
    }
    ShowToneAndSpeed();
}

}  // namespace dak
