/*
 * Ends the process through _exit or through std::exit.
 */
#include "common/processend.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

void endProcessNow(int status)
{
    // _exit drops whatever stdio still buffers.
    std::fflush(nullptr);
    ::_exit(status);
}

void exitAfterMain(int status)
{
    std::exit(status);
}
