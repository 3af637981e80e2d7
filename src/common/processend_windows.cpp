#include "common/processend.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

void endProcessNow(int status)
{
    std::fflush(nullptr);
    // ExitProcess, which _exit calls, would still run the DLLs' detach code.
    ::TerminateProcess(::GetCurrentProcess(), UINT(status));
    std::abort(); // not reached
}

void exitAfterMain(int status)
{
    endProcessNow(status);
}
