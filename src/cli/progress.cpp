/*
 * Writes a percentage to a stream, as a bar or as spaced lines, and remembers the last one written
 * to decide whether the next is worth writing.
 */
#include "cli/progress.h"

namespace {
constexpr int BarWidth = 40;
constexpr int PlainStep = 10;
} // namespace

Progress::Progress(QTextStream &stream, bool terminal)
    : m_stream(stream)
    , m_terminal(terminal)
{
}

void Progress::show(int percent)
{
    percent = qBound(0, percent, 100);
    if (m_terminal) {
        if (percent == m_shown)
            return;
        // Rounds down: 99 % fills 39 of the 40 cells, so only 100 % looks full.
        const int filled = percent * BarWidth / 100;
        m_stream << "\r[" << QString(filled, u'#') << QString(BarWidth - filled, u'.') << "] "
                 << qSetFieldWidth(3) << percent << qSetFieldWidth(0) << " %" << Qt::flush;
    } else {
        // A line at each tenth reached, so a log stays short.
        const int tenth = percent / PlainStep;
        // After 12 was written, 19 is dropped (tenth 1 again) and 25 is written as it is.
        if (tenth == 0 || (m_shown >= 0 && tenth == m_shown / PlainStep))
            return;
        m_stream << percent << " %" << Qt::endl;
    }
    m_shown = percent;
}

void Progress::finish()
{
    if (m_terminal && m_shown >= 0)
        m_stream << Qt::endl;
    m_shown = -1;
}
