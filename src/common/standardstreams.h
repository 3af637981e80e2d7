#pragma once

// Standard input, output and error carry bytes as they are. On Windows the C
// runtime would otherwise write each "\n" as "\r\n" (a program file read out
// to standard output, already in CR LF, would come out with "\r\r\n") and stop
// reading standard input at a Ctrl+Z byte.
void useBinaryStandardStreams();
