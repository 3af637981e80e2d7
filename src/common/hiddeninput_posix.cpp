/*
 * Switches off terminal echo for as long as a HiddenInput lives; the destructor puts back the mode
 * the constructor read.
 */
#include "common/hiddeninput.h"

#include <termios.h>
#include <unistd.h>

struct HiddenInput::Saved
{
    termios mode {};
};

HiddenInput::HiddenInput()
{
    auto saved = std::make_unique<Saved>();
    if (!standardInputIsTerminal() || ::tcgetattr(STDIN_FILENO, &saved->mode) != 0)
        return;
    termios quiet = saved->mode;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    // Kept only after the mode was read, so with a pipe or file the destructor changes nothing.
    m_saved = std::move(saved);
}

HiddenInput::~HiddenInput()
{
    if (m_saved)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved->mode);
}

bool standardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) != 0;
}
