/*
 * Builds the raw bytes of a status report from separate fields, so that a test can hand a chosen
 * instrument state straight to code that reads reports.
 */
#pragma once

#include "device/protocol.h"

#include <QByteArray>
#include <QtEndian>

// A status report as the instrument would send it, field by field.
struct StatusReport
{
    // Tests fill these fields by position, as in Status {1, 5, unit, number}, so their order must
    // not change.
    int mode = 1;
    int page = 0;
    int unit = 0;
    quint32 number = 0;
    int flags = 0;
    int slot = 0;
    int phase = 0;
    int step = 0;
    int resistance = 0;

    QByteArray bytes() const
    {
        namespace St = Protocol::Status;
        // Bytes without a field of their own stay zero.
        QByteArray r(Protocol::StatusLength, '\0');
        auto *b = reinterpret_cast<uchar *>(r.data());
        b[0] = Protocol::StatusReportId;
        b[St::Mode] = uchar(mode);
        b[St::Page] = uchar(page);
        b[St::UnitCode] = uchar(unit);
        qToLittleEndian(number, b + St::DisplayNumber);
        b[St::EntryFlags] = uchar(flags);
        b[St::ProgramSlot] = uchar(slot);
        b[St::ProgramPhase] = uchar(phase);
        b[St::StepIndex] = uchar(step);
        b[St::ResistanceIndex] = uchar(resistance);
        return r;
    }
};
