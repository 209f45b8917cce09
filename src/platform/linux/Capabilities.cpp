// Giving up the real-time capability through libcap.
#include "platform/Capabilities.h"

#include <sys/capability.h>

#include <initializer_list>

namespace dak {

void DropRealTimeCapability() {
    cap_t caps = cap_get_proc();
    if (caps == nullptr) return;
    cap_value_t nice[] = {CAP_SYS_NICE};
    for (cap_flag_t set : {CAP_EFFECTIVE, CAP_PERMITTED, CAP_INHERITABLE})
        cap_set_flag(caps, set, 1, nice, CAP_CLEAR);
    // Lowering one's own capabilities is always allowed; a kernel without them has none to
    // drop.
    cap_set_proc(caps);
    cap_free(caps);
}

}  // namespace dak
