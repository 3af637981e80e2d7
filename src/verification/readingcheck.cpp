/*
 * A reading is checked for length, then parsed, then held against MaxOhms; farFromNominal()
 * repeats that check first, so its own parse has a value to dereference.
 */
#include "verification/readingcheck.h"

#include "verification/tolerance.h"

namespace ReadingCheck {

namespace {
// Digits with at most one separator, of any length: a number the field
// would take if it were long enough.
bool plainDigits(const QString &text)
{
    bool separator = false;
    bool digit = false;
    for (const QChar c : text) {
        if (c == u'.' || c == u',') {
            if (separator)
                return false;
            separator = true;
        } else if (c >= u'0' && c <= u'9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}
} // namespace

Problem problem(const QString &text, int unitPower)
{
    // Overlong text is sorted by its form alone, so a long run of zeros gives TooLong.
    if (text.size() > Tolerance::MaxReadingLength)
        return plainDigits(text) ? Problem::TooLong : Problem::NotANumber;
    const std::optional<double> ohms = Tolerance::readingOhms(text, unitPower);
    if (!ohms)
        return Problem::NotANumber;
    return *ohms > MaxOhms ? Problem::TooLarge : Problem::None;
}

bool farFromNominal(const QString &text, int unitPower, qint64 nominal10k)
{
    if (problem(text, unitPower) != Problem::None || nominal10k <= 0)
        return false;
    const double reading = *Tolerance::readingOhms(text, unitPower);
    const double nominal = double(nominal10k) * 1e4;
    // Both bounds are strict: for a nominal10k of 100 (1 MOhm), 100 kOhm and 10 MOhm are still
    // near.
    return reading > 10 * nominal || reading * 10 < nominal;
}

} // namespace ReadingCheck
