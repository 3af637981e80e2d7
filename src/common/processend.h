#pragma once

// Ends the process at once with `status`, after flushing the C streams: no
// exit handlers, no static destructors, no library's unloading code. For a
// program that still has a thread held by a peer that does not answer: the
// normal exit cuts such a thread off wherever it is, and on Windows the
// libraries' unloading code then waits forever for a lock it held.
[[noreturn]] void endProcessNow(int status);

// The end of a program once main's own objects are gone: the normal exit on
// POSIX; on Windows the end without the DLLs' unloading code, which can wait
// forever for the C++ runtime's heap after a thread of the program ended
// (seen under Wine once the lab's history was read in a thread of its own).
[[noreturn]] void exitAfterMain(int status);
