/*
 * The constructor groups the previous session's counted errors by voltage and nominal and gives
 * each current point an index into its group, which of() then looks up.
 */
#include "verification/previoussession.h"

PreviousErrors::Key PreviousErrors::keyOf(const VerificationPoint &p)
{
    return Key(p.voltageV.value_or(-1), p.nominal10k);
}

PreviousErrors::PreviousErrors(const QList<VerificationPoint> &points,
                               const QList<VerificationPoint> &previous)
{
    for (const VerificationPoint &p : previous)
        if (!p.struck)
            m_previous[keyOf(p)].append(p.errorPercent);
    QHash<Key, int> seen;
    for (const VerificationPoint &p : points) {
        int &count = seen[keyOf(p)];
        // Stored before counting: three points at one key, the second struck, get indexes 0, 1, 1.
        m_occurrence.insert(p.number, count);
        if (!p.struck)
            ++count;
    }
}

std::optional<double> PreviousErrors::of(const VerificationPoint &point) const
{
    const auto errors = m_previous.constFind(keyOf(point));
    const auto occurrence = m_occurrence.constFind(point.number);
    if (errors == m_previous.cend() || occurrence == m_occurrence.cend()
        || *occurrence >= errors->size())
        return std::nullopt;
    return errors->at(*occurrence);
}
