#include "common/consoleinput.h"

#include <QTextStream>

#include <termios.h>
#include <unistd.h>

namespace {

// Keeps a password typed at a terminal off the screen.
class HiddenInput
{
public:
    HiddenInput()
        : m_active(standardInputIsTerminal() && ::tcgetattr(STDIN_FILENO, &m_saved) == 0)
    {
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~HiddenInput()
    {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    bool isTerminal() const { return m_active; }

private:
    termios m_saved {};
    bool m_active;
};

} // namespace

bool standardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) != 0;
}

std::optional<QString> readSecretLine(const QString &prompt)
{
    QTextStream in(stdin);
    QTextStream err(stderr);
    HiddenInput hidden;
    if (hidden.isTerminal())
        err << prompt << Qt::flush;
    QString line;
    const bool read = in.readLineInto(&line, MaxSecretLine);
    if (hidden.isTerminal())
        err << Qt::endl;
    if (!read)
        return std::nullopt;
    return line;
}
