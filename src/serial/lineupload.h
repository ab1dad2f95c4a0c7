#pragma once

#include "bootloadertransfer.h"
#include "comline.h"

namespace brennwerk {

class LineWake;

// The upload on an opened line, as the window and brennwerk-upload run it.
// Every wait for an answer sleeps on the device until a byte comes. The
// transfer ends at once, reported stopped, when `stop` is set or the device
// goes away; the line is then closed and says why.
// hooks.awaitInput and hooks.checkpoint are this function's own.
TransferResult uploadOnLine(ComLine &line, FlashTable &table, TransferHooks hooks, TransferPace pace,
                            const LineWake *stop = nullptr);

} // namespace brennwerk
