#include "common/standardstreams.h"

// Unix streams never translate.
void useBinaryStandardStreams() { }
