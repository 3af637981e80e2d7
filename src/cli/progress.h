#pragma once

#include <QString>
#include <QTextStream>

// Shows how far a long transfer has come: a bar redrawn in place on a
// terminal, plain percentages in steps of ten otherwise (a log stays short).
class Progress
{
public:
    Progress(QTextStream &stream, bool terminal);
    void show(int percent);
    // Ends the bar's line.
    void finish();

private:
    QTextStream &m_stream;
    bool m_terminal;
    int m_shown = -1;
};
