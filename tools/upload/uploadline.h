#pragma once

#include "comline.h"

namespace brennwerk {

// The line as the command-line upload uses it. The protocol's gaps of 2 and
// 10 ms are slept for all but their last fraction, which is waited out on
// the clock: the gaps stay as exact as the line's own, and the process does
// not hold a core for the whole upload.
class UploadLine : public ComLine {
public:
    using ComLine::ComLine;
    void warte(double milliseconds) const override;
};

} // namespace brennwerk
