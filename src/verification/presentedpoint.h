#pragma once

#include <QString>

#include <optional>

// What the instrument presents at this moment, read from one status report
// against the held settings image, without any widget: the nominal a reading
// typed now belongs to.
struct PresentedPoint
{
    enum Source { Program, Entry };

    Source source = Entry;
    // A running program: its slot (1 to 10), name and position.
    int programSlot = 0;
    QString programName;
    int step = -1; // 0 to 4
    int entry = -1; // 0 to 58
    std::optional<int> voltageV; // the step's voltage; none when it names none
    qint64 nominal10k = 0; // the resistance presented, in 10 kOhm

    // The same point of the same program, or the same applied entry: a
    // reading begun on one point is attached to it only while this holds.
    bool operator==(const PresentedPoint &o) const
    {
        return source == o.source && programSlot == o.programSlot && step == o.step
            && entry == o.entry && voltageV == o.voltageV && nominal10k == o.nominal10k;
    }
    bool operator!=(const PresentedPoint &o) const { return !(*this == o); }
};

// `report` is a whole status report from byte 0, `image` the held settings
// image. A point exists while the working mode shows either a program's
// resistance applied (slot, step and resistance index looked up in the
// image's program) or, on the resistance-entry page, an applied value (the
// alert border) whose shown number and unit make a whole number of 10 kOhm.
// Indexes outside the record and empty resistances give none.
std::optional<PresentedPoint> presentedPoint(const unsigned char *report,
                                             const unsigned char *image);
