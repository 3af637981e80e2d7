#include "common/filesizesignal.h"

// Windows has no per-process file size limit, and so no signal for it.
void ignoreFileSizeSignal() { }
