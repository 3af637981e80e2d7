/*
 * Ignores SIGXFSZ process-wide, so the write itself fails with EFBIG.
 */
#include "common/filesizesignal.h"

#include <csignal>

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
