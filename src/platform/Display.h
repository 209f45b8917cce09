// The device that shows the VideoBuffer: a terminal in the program, nothing in most tests.
#pragma once

#include "platform/VideoBuffer.h"

namespace dak {

class Display {
  public:
    virtual ~Display() = default;
    // Draws the dirty cells and the cursor, sounds pending bells, then clears the dirty marks.
    virtual void Present(VideoBuffer& video) = 0;
};

}  // namespace dak
