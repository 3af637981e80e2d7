#pragma once

#include "verification/resultsstore.h"
#include "verification/session.h"

#include <QHash>
#include <QPair>

#include <optional>

// The UUT's newest finished verification that started before `session`,
// with its points: what a point's drift is measured against. None when there
// is none (withdrawn and abandoned ones do not count) or it cannot be read.
// `history` is any reader of sessions with ResultsStore's listSessions() and
// loadSession(): the bench's database, or the lab's record.
template<typename History>
std::optional<VerificationSession> previousVerification(History &history,
                                                        const VerificationSession &session)
{
    // Sessions looked through for a finished one: the newest of one UUT.
    constexpr int Lookback = 20;
    SessionFilter filter;
    filter.uutSerial = session.uutSerial;
    filter.startedBefore = session.startedUtc;
    QList<SessionSummary> older;
    if (!history.listSessions(filter, std::nullopt, Lookback, older))
        return std::nullopt;
    for (const SessionSummary &summary : older) {
        if (summary.session.id == session.id || summary.session.state != SessionState::Finished)
            continue;
        std::optional<VerificationSession> before;
        if (!history.loadSession(summary.session.id, before))
            return std::nullopt;
        return before;
    }
    return std::nullopt;
}

// Each point's error in the previous verification, found one way for the
// page, the history and the report: the n-th counted point at a voltage and
// nominal here is paired with the n-th counted point at the same voltage and
// nominal there. A struck-out point here takes the place of the next one
// counted; a point with no n-th partner there has no previous error.
class PreviousErrors
{
public:
    PreviousErrors() = default;
    PreviousErrors(const QList<VerificationPoint> &points,
                   const QList<VerificationPoint> &previous);

    bool isEmpty() const { return m_previous.isEmpty(); }
    std::optional<double> of(const VerificationPoint &point) const;

private:
    using Key = QPair<int, qint64>; // voltage (or -1) and nominal
    static Key keyOf(const VerificationPoint &p);

    QHash<Key, QList<double>> m_previous; // counted errors, in the order taken
    QHash<int, int> m_occurrence; // point number -> counted points at its key before it
};
