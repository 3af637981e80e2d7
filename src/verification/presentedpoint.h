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
    // A program's point as START reaches it: the `position`-th of the `count`
    // resistances of its run (both 0 where the run does not reach it).
    int position = 0;
    int count = 0;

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

// What the instrument waits for, read from the same report: the operator's
// next step.
struct InstrumentWait
{
    enum Kind {
        NotWorking, // not in its working mode, or on its recording page
        ChooseProgram, // a program page with no program chosen
        ProgramUndefined, // the chosen program was never written
        StartAtVoltage, // a program shows its step's voltage: START applies a resistance
        Reading, // a resistance is presented: the UUT's reading is awaited
        ProgramFinished, // the program shows END: START runs it again
        ApplyValue, // a value typed on the entry page, not yet applied
        TypeValue, // the entry page with nothing typed
        Unusable, // a value is applied that is no whole number of 10 kOhm, or
                  // a program's place outside its record
    };

    Kind kind = NotWorking;
    int programSlot = 0; // a program's kinds
    QString programName;
    std::optional<int> voltageV; // StartAtVoltage: the step's voltage
    // STOP leaves a running program or takes back an applied value; where
    // it would do neither, the same key types a 0.
    bool stoppable = false;
};

InstrumentWait instrumentWait(const unsigned char *report, const unsigned char *image);
