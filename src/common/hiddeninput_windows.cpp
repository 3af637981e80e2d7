/*
 * Clears the console's echo flag for the lifetime of a HiddenInput and sets the saved mode again
 * at its end.
 */
#include "common/hiddeninput.h"

#include <windows.h>

struct HiddenInput::Saved
{
    HANDLE input = nullptr;
    DWORD mode = 0;
};

HiddenInput::HiddenInput()
{
    // GetConsoleMode succeeds only on a console, not on a pipe or a file.
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // A process without a standard input gets null here, a failed call INVALID_HANDLE_VALUE;
    // either way m_saved stays empty and the destructor does nothing.
    if (input == INVALID_HANDLE_VALUE || input == nullptr || !::GetConsoleMode(input, &mode))
        return;
    ::SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
    m_saved = std::make_unique<Saved>(Saved {input, mode});
}

HiddenInput::~HiddenInput()
{
    if (m_saved)
        ::SetConsoleMode(m_saved->input, m_saved->mode);
}

bool standardInputIsTerminal()
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return input != INVALID_HANDLE_VALUE && input != nullptr && ::GetConsoleMode(input, &mode);
}
