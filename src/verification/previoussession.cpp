#include "verification/previoussession.h"

#include "verification/resultsstore.h"

namespace {
// Sessions looked through for a finished one: the newest of one UUT.
constexpr int Lookback = 20;
} // namespace

std::optional<VerificationSession> previousVerification(ResultsStore &store,
                                                        const VerificationSession &session)
{
    SessionFilter filter;
    filter.uutSerial = session.uutSerial;
    filter.startedBefore = session.startedUtc;
    QList<SessionSummary> older;
    if (!store.listSessions(filter, std::nullopt, Lookback, older))
        return std::nullopt;
    for (const SessionSummary &summary : older) {
        if (summary.session.id == session.id || summary.session.state != SessionState::Finished)
            continue;
        std::optional<VerificationSession> before;
        if (!store.loadSession(summary.session.id, before))
            return std::nullopt;
        return before;
    }
    return std::nullopt;
}
