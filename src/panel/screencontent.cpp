/*
 * Turns one raw status report into a description of the screen. The mode byte picks the view; in
 * working mode the page byte then chooses between the entry view and a program view, which also
 * reads a record from the settings image. The helpers fill one ScreenContent in place and set only
 * the fields their page determines. Nothing is remembered between calls, so the same report and
 * settings give the same content, and indexes from the report are bounded before they are used on
 * the settings.
 */
#include "panel/screencontent.h"

#include "device/calibratorsettings.h"
#include "device/programrecord.h"
#include "device/protocol.h"
#include "panel/displayformat.h"

#include <QCoreApplication>
#include <QtEndian>

namespace St = Protocol::Status;
using namespace ScreenView;

// The texts keep the context they had in ModelManager, which the catalogues
// carry; lupdate finds them only as literal arguments of translate().

namespace {
enum ProgramPhase { Named = 0, NamedAgain = 1, ResistanceApplied = 2, Finished = 3 };
constexpr int ProgramsPerPage = 3;
constexpr int LastUnit = 3;

// The entry page and the recording page: the number being typed, or the prompt for one.
void showEntry(ScreenContent &c, const unsigned char *report)
{
    // A code above 3 leaves the unit unset, so the screen keeps its earlier unit even when a new
    // number arrives.
    const int unit = report[St::UnitCode];
    if (unit <= LastUnit)
        c.unit = unit;
    const quint32 number = qFromLittleEndian<quint32>(report + St::DisplayNumber);
    if (displayNumberPresent(number)) {
        c.valueText = displayNumberText(number);
        c.view = ViewValueUnit;
    } else {
        c.lines = QStringList {
            QCoreApplication::translate("ModelManager", "Set necessary value"),
            QCoreApplication::translate("ModelManager", "of resistance and"),
            QCoreApplication::translate("ModelManager", "press START"),
        };
        c.view = ViewLinesUnit;
    }
    // Set for the number and the prompt alike; a nonzero result of the mask becomes true whichever
    // bit the flag is.
    c.alert = report[St::EntryFlags] & St::AlertFlag;
}

void showProgram(ScreenContent &c, const unsigned char *report, const unsigned char *settings)
{
    const int slot = report[St::ProgramSlot];
    // Slot 0 has to be handled before the number is computed: on page 2 the formula would turn it
    // into 3, the last program of page 1.
    if (slot == 0) {
        c.lines = QStringList {
            QCoreApplication::translate("ModelManager", "Select required "),
            QCoreApplication::translate("ModelManager", "test programm "),
            QCoreApplication::translate("ModelManager", "and press START"),
        };
        c.view = ViewLinesUnit;
        return;
    }
    // Pages and slots both count from 1: page 2, slot 3 gives 3 * 1 + 3 = 6, which is record index
    // 5. The caller passes only pages 1 to 4, which keeps the number at 1 or above.
    const int number = ProgramsPerPage * (report[St::Page] - 1) + slot;
    // Page 4 holds only P10; a higher number would read past the programs.
    if (slot > ProgramsPerPage || number > ImageLayout::ProgramSlots)
        return;
    const unsigned char *record = programRecord(settings, number - 1);
    // Indexes come from the instrument; keep them inside the record.
    const int step = qMin<int>(report[St::StepIndex], RecordLayout::MaxVoltages - 1);
    const int entry = qMin<int>(report[St::ResistanceIndex], RecordLayout::MaxResistances - 1);
    switch (report[St::ProgramPhase]) {
    case Named:
    case NamedAgain: {
        const int voltage = recordVoltage(record, step);
        // Undefined means that the step has neither a voltage nor a first resistance. With a
        // resistance but no voltage the program still shows, by its name alone.
        if (voltage == 0 && recordResistance(record, step, 0) == 0) {
            c.lines = QStringList {
                QString(),
                QCoreApplication::translate("ModelManager", "The program is not defined"),
                QString(),
            };
            c.view = ViewLines;
        } else if (voltage == 0) {
            c.valueText = recordName(record);
            c.view = ViewValue;
        } else {
            c.valueText = recordName(record)
                + QCoreApplication::translate("ModelManager", " %1 V").arg(voltage);
            c.view = ViewValue;
        }
        break;
    }
    case ResistanceApplied: {
        // Text and unit come from the same call and must be set together, since the number is only
        // right in the unit chosen for it.
        const ScreenResistance r = formatResistance(quint32(recordResistance(record, step, entry)));
        c.alert = true;
        c.valueText = r.text;
        c.unit = r.unit;
        c.view = ViewValueUnit;
        break;
    }
    case Finished:
        c.valueText = QStringLiteral("END");
        c.view = ViewValue;
        break;
    default:
        break;
    }
}

} // namespace

ScreenContent screenContent(const unsigned char *report, const unsigned char *settings)
{
    // Unlike the optional fields, alert starts as false, so a report that sets nothing else still
    // takes the red border away.
    ScreenContent c;
    switch (report[St::Mode]) {
    case St::IdleMode:
        // An empty text is a value here: it replaces the old one, where an unset field would keep
        // it.
        c.valueText = QString();
        c.view = ViewLogo;
        break;
    case St::WorkingMode: {
        const int page = report[St::Page];
        // The record page is tested before the program pages; a page above 4 that is not the
        // record page leaves the content unset.
        if (page == 0 || page == St::RecordPage)
            showEntry(c, report);
        else if (page <= 4)
            showProgram(c, report, settings);
        break;
    }
    case St::SleepMode:
        c.valueText = QString();
        c.view = ViewSleep;
        break;
    case St::ReadyForUpdateMode:
        c.lines = QStringList {
            QString(),
            QCoreApplication::translate("ModelManager", "Ready for update"),
            QString(),
        };
        c.view = ViewLines;
        break;
    case St::DirectLockMode:
        c.view = ViewDirectLock;
        c.alert = true;
        break;
    case St::LogoMode:
        c.valueText = QString();
        c.view = ViewLogoAlt;
        break;
    default:
        break;
    }
    return c;
}
