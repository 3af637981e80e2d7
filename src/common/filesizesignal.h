#pragma once

// A write past the file size limit (ulimit -f) fails with the system's reason
// instead of raising SIGXFSZ, which would end the program on the spot, without
// a word, before saveWholeFile could report the failure. Called first thing in
// main(); Windows has no such limit.
void ignoreFileSizeSignal();
