#pragma once

#include "verification/session.h"

#include <QtCharts/QChart>

// The error chart, shared by the report and the screen: the error in % of
// the nominal against the nominal on a logarithmic scale (decades labelled
// in their unit), one series of markers per test voltage, the ± limit band
// shaded, the points outside their limit ringed in red; struck points left
// out. The horizontal values are log10 of the nominal in ohms. A QChart is a
// QGraphicsWidget: it needs a QApplication. The caller owns the chart.
QChart *createErrorChart(const VerificationSession &session);
