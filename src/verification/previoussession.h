#pragma once

#include "verification/session.h"

#include <optional>

class ResultsStore;

// The UUT's newest finished verification that started before `session`,
// with its points: what a point's drift is measured against. None when there
// is none (withdrawn and abandoned ones do not count) or it cannot be read.
std::optional<VerificationSession> previousVerification(ResultsStore &store,
                                                        const VerificationSession &session);
