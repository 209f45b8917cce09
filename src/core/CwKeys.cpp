// Until the keyer and the messages are built, the CW keys do nothing.
#include "core/CwKeys.h"

namespace dak {

void CwSendMessage(int, QsoRecord&) {}
void CwEditOrRecord(int, QsoRecord&) {}
void CwSwitchBank() {}
void CwStartCqLoop(QsoRecord&, bool) {}
void CwVoiceTrigger() {}
void CwTogglePtt() {}
void CwToggleSidetone() {}
void CwSpeedUp() {}
void CwSpeedDown() {}
void CwKeyboardMode(QsoRecord&) {}
void CwMenu() {}
void CwSwapPaddles() {}
void CwAnswer(QsoRecord&, EntryField) {}
void CwExchangeComplete(QsoRecord&) {}
bool CwStopAll(EntryField) { return false; }
void CwTypingStarted() {}
void CwCallEdited(QsoRecord&) {}
void CwRefreshAnswer(QsoRecord&) {}
bool CwAnswerPass(QsoRecord&) { return false; }
void CwFieldStarted() {}
void CwDrawMessageBar() {}
void CwShowSpeed() {}

void CwLoadDefaults() {}
void CwInstallKeyer() {}
void CwReadConfig() {}
void CwRemoveKeyer() {}

}  // namespace dak
