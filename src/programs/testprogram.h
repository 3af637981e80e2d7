#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// One test voltage with its resistance rows, as the program editor shows it.
struct TestVoltage
{
    int voltage = 0; // volts; 0 shows as an empty field
    QList<std::int32_t> resistances; // units of 10 kOhm; 0 is an empty row

    bool operator==(const TestVoltage &other) const
    {
        return voltage == other.voltage && resistances == other.resistances;
    }
};

// A test program: the name of the tested device and its test voltages.
struct TestProgram
{
    QString name;
    QList<TestVoltage> voltages; // none: an empty program

    bool operator==(const TestProgram &other) const
    {
        return name == other.name && voltages == other.voltages;
    }
};

// Decodes one program record of the settings image (its first byte at `record`).
TestProgram decodeProgram(const unsigned char *record);
