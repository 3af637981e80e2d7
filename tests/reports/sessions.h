#pragma once

#include "verification/session.h"

// Sessions built in memory as the store gives them back, for the reports'
// tests and benchmark.
namespace Sessions {

// A finished session of `points` points over four test voltages and the
// nominals of a 1-2-5 series from 100 kOhm up, every point within its limit
// (errors up to ±0.3 % against ±(0.5 % + 2 digits)). Its identity fields are
// texts found nowhere else in a report.
VerificationSession finished(int points);

// Point `number` (from 1) read as `reading` in `unitPower`, judged again.
void retype(VerificationSession &session, int number, const QString &reading, int unitPower);
// Point `number` read 3 % high: outside its limit.
void makeFail(VerificationSession &session, int number);

} // namespace Sessions
