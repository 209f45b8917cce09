// The hooks to the voice memory, empty until the program fills them in.
#include "cw/VoiceLink.h"

namespace dak {

VoiceLinkHooks& VoiceLink() {
    static VoiceLinkHooks hooks;
    return hooks;
}

}  // namespace dak
