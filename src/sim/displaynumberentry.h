#pragma once

#include <QString>

#include <cstdint>

// A number as it is typed on the front panel, and its 32-bit form in the
// status report: integer in bits 0-9, fraction digits as one number in bits
// 10-25, shown integer digits in 26-27, shown fraction digits in 28-30 and
// the decimal point in bit 31.
class DisplayNumberEntry
{
public:
    // Three integer digits fit the 10-bit field; four fraction digits fit 16 bits.
    static constexpr int MaxIntegerDigits = 3;
    static constexpr int MaxFractionDigits = 4;

    static DisplayNumberEntry fromDisplayNumber(std::uint32_t bits);
    std::uint32_t displayNumber() const;

    bool isEmpty() const { return m_integerDigits == 0; }
    bool isAboveZero() const { return m_integer != 0 || m_fraction != 0; }
    // As the screen shows it, leading and trailing zeros included; empty
    // when no number is being entered.
    QString text() const;

    // Digits and the point beyond the limits are ignored.
    void typeDigit(int digit);
    // A point first gives "0."; a second point is ignored.
    void typePoint();
    // Removes the last shown character, the point included.
    void backspace();
    void clear() { *this = DisplayNumberEntry {}; }
    // Adds `units` of the last shown digit, held between 0 and the largest
    // number the limits allow. With no number, a step up starts at 1.
    void step(int units);

private:
    std::uint32_t m_integer = 0;
    std::uint32_t m_fraction = 0;
    int m_integerDigits = 0;
    int m_fractionDigits = 0;
    bool m_point = false;
};
