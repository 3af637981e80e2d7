/*
 * Holds a number as it is typed, digit by digit, and packs it into or out of one 32-bit word.
 * Values and counts of shown digits are kept apart, so that 5, 05 and 5.00 stay distinct. The
 * point flag decides which half the next digit joins.
 */
#include "sim/displaynumberentry.h"

#include <algorithm>

namespace {
constexpr int IntegerShift = 10;
constexpr int FractionShift = 16;
constexpr int IntegerDigitsShift = 26;
constexpr int FractionDigitsShift = 28;
constexpr std::uint32_t PointBit = 1u << 31;

std::int64_t powerOfTen(int exponent)
{
    std::int64_t p = 1;
    while (exponent-- > 0)
        p *= 10;
    return p;
}

int digitCount(std::uint32_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

// The five fields cover all 32 bits, so displayNumber() gives back the same word.
DisplayNumberEntry DisplayNumberEntry::fromDisplayNumber(std::uint32_t bits)
{
    DisplayNumberEntry entry;
    entry.m_integer = bits & ((1u << IntegerShift) - 1);
    entry.m_fraction = (bits >> IntegerShift) & ((1u << FractionShift) - 1);
    entry.m_integerDigits = int((bits >> IntegerDigitsShift) & 0x3);
    entry.m_fractionDigits = int((bits >> FractionDigitsShift) & 0x7);
    entry.m_point = (bits & PointBit) != 0;
    return entry;
}

std::uint32_t DisplayNumberEntry::displayNumber() const
{
    // Nothing is masked here; the digit limits keep typed fields from overlapping, as 999 fits 10
    // bits and 9999 fits 16.
    return m_integer | m_fraction << IntegerShift
        | std::uint32_t(m_integerDigits) << IntegerDigitsShift
        | std::uint32_t(m_fractionDigits) << FractionDigitsShift | (m_point ? PointBit : 0);
}

QString DisplayNumberEntry::text() const
{
    if (isEmpty())
        return {};
    QString shown = QString::number(m_integer).rightJustified(m_integerDigits, QLatin1Char('0'));
    if (m_point) {
        shown += QLatin1Char('.');
        // The count restores zeros the value lost: fraction 5 with two digits shows as 05, so
        // 12.05 does not become 12.5.
        if (m_fractionDigits > 0)
            shown += QString::number(m_fraction).rightJustified(m_fractionDigits, QLatin1Char('0'));
    }
    return shown;
}

void DisplayNumberEntry::typeDigit(int digit)
{
    if (m_point) {
        if (m_fractionDigits >= MaxFractionDigits)
            return;
        m_fraction = m_fraction * 10 + std::uint32_t(digit);
        ++m_fractionDigits;
    } else {
        if (m_integerDigits >= MaxIntegerDigits)
            return;
        m_integer = m_integer * 10 + std::uint32_t(digit);
        ++m_integerDigits;
    }
}

void DisplayNumberEntry::typePoint()
{
    if (m_point)
        return;
    // The 0 of "0." counts as a typed digit, otherwise the entry would still pass for empty.
    if (isEmpty())
        m_integerDigits = 1;
    m_point = true;
}

void DisplayNumberEntry::backspace()
{
    // Removal runs from right to left: 1.5 becomes "1.", then "1", then empty.
    if (m_fractionDigits > 0) {
        m_fraction /= 10;
        --m_fractionDigits;
    } else if (m_point) {
        m_point = false;
    } else if (m_integerDigits > 0) {
        m_integer /= 10;
        --m_integerDigits;
    }
}

void DisplayNumberEntry::step(int units)
{
    if (isEmpty()) {
        if (units > 0)
            typeDigit(1);
        return;
    }
    // The number in units of its last shown digit.
    const std::int64_t scale = powerOfTen(m_fractionDigits);
    // With two fraction digits the scale is 100 and the largest value 99999, shown as 999.99.
    const std::int64_t largest = powerOfTen(MaxIntegerDigits) * scale - 1;
    const std::int64_t value = std::clamp(std::int64_t(m_integer) * scale + m_fraction + units,
                                          std::int64_t(0), largest);
    m_integer = std::uint32_t(value / scale);
    m_fraction = std::uint32_t(value % scale);
    // The width grows with a carry but does not shrink: 9 steps up to 10, and 10 steps down to 09.
    m_integerDigits = std::max(m_integerDigits, digitCount(m_integer));
}
