/*
 * Switches the descriptors behind the three C streams to untranslated binary mode.
 */
#include "common/standardstreams.h"

#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>

void useBinaryStandardStreams()
{
    for (FILE *stream : {stdin, stdout, stderr})
        ::_setmode(::_fileno(stream), _O_BINARY);
}
