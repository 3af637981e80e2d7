// The Programming page: the program editor, the instrument's ten program
// slots and program files.
#include "app/mainwindow.h"

#include "common/prompts.h"
#include "common/readfile.h"
#include "common/savefile.h"
#include "device/programrecord.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "panel/qmylineedit.h"
#include "programs/programcheck.h"
#include "programs/programfile.h"
#include "programs/qreditor.h"
#include "programs/queditor.h"
#include "programs/testprogram.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Pixels kept free around an editor when the page scrolls to it.
constexpr int ScrollMargin = 50;

// A function and not a constant, so that the text is translated at each call and follows a change
// of language.
QString programFilter()
{
    return MainWindow::tr("Kavrin QX Settings (*.qx)");
}
} // namespace

// Must run before the first addVoltage(), which puts its editors into the container and layout
// made here.
void MainWindow::createProgramContainer()
{
    m_programContainer = new QWidget;
    m_programLayout = new QVBoxLayout(m_programContainer);
    // The stretch stays the last item and pushes the editors to the top. addVoltage() counts on it
    // when it works out where to insert.
    m_programLayout->addStretch();
    // The scroll area takes ownership of the container, and with it of the editors that are its
    // children. The layout has to be in place before this call, or the container may not show.
    ui->scrollArea->setWidget(m_programContainer);

    QPalette palette = ui->scrollArea->palette();
    palette.setColor(QPalette::Active, QPalette::Window, QColor(250, 250, 250));
    palette.setColor(QPalette::Inactive, QPalette::Window, QColor(255, 255, 255));
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(255, 255, 255));
    ui->scrollArea->setPalette(palette);

    connect(&m_scrollTimer, &QTimer::timeout, this, &MainWindow::updateScrollBar_timer);
    connect(ui->eraseProgBtn, &QPushButton::clicked, this, &MainWindow::eraseProgramFromCalibrator);
    connect(ui->readProgBtn, &QPushButton::clicked, this, &MainWindow::loadProgramFromCalibrator);
    connect(ui->clearProgBtn, &QPushButton::clicked, this, &MainWindow::clearProgBtn_clicked);
}

// Editor

QREditor *MainWindow::newRow()
{
    auto *row = new QREditor(m_programContainer, 0, true);
    connectRow(row);
    return row;
}

void MainWindow::connectRow(QREditor *row)
{
    // addResistance() has two overloads, so the one-argument form must be picked by its type.
    connect(row, &QREditor::addNextResistanceClicked, this,
            qOverload<QREditor *>(&MainWindow::addResistance));
    connect(row, &QREditor::removeThisResistanceClicked, this, &MainWindow::removeResistance);
    // The window's signals bring new tooltip texts to rows that already exist. A row made later
    // has missed any earlier signal, so its texts are also set directly below.
    connect(this, &MainWindow::setResAddToolTip, row, &QREditor::setAddToolTip);
    connect(this, &MainWindow::setResRemoveToolTip, row, &QREditor::setRemoveToolTip);
    row->setAddToolTip(tr("To add additional tested resistance in the program."));
    row->setRemoveToolTip(tr("To remove the given resistance from the program."));
}

// Gives the index of the voltage that holds the row, or -1 when no group has it, in which case the
// callers do nothing.
int MainWindow::groupOfRow(const QREditor *row) const
{
    for (int g = 0; g < m_voltageGroups.size(); ++g)
        if (m_voltageGroups[g].rows.contains(row))
            return g;
    return -1;
}

void MainWindow::addVoltage()
{
    addVoltage(0);
}

// Adds a voltage line with one empty row at the end, both on screen and in m_voltageGroups.
// Returns false, after a warning, when the program already holds MaxVoltageGroups; nothing is
// changed then.
bool MainWindow::addVoltage(int voltage)
{
    if (m_voltageGroups.size() >= MaxVoltageGroups) {
        prompts().warning(nullptr, tr("Error"),
                          tr("No more voltages can be added to this program!"));
        return false;
    }
    auto *line = new QUEditor(m_programContainer);
    // Set before the signals are connected, so that this first value cannot call
    // onVoltageChanged() while the line is not yet in m_voltageGroups.
    line->setVoltage(voltage);
    connect(line, &QUEditor::removeThisVoltageClicked, this, &MainWindow::removeVoltage);
    connect(line, &QUEditor::voltageChanged, this, &MainWindow::onVoltageChanged);
    QREditor *row = newRow();
    m_voltageGroups.append({line, {row}});

    // The index of the stretch. With one voltage of one row the layout holds line, row, stretch,
    // so this is 2: the new line goes to 2, its row to 3, and the stretch moves on to 4.
    const int beforeStretch = m_programLayout->count() - 1;
    m_programLayout->insertWidget(beforeStretch, line);
    m_programLayout->insertWidget(beforeStretch + 1, row);
    updateScrollBar(row);
    // The new line may still be without a voltage. onVoltageChanged() enables the button again
    // once no line is at 0, and enableAddVoltageAfterLoading() does so after a load.
    ui->uaddBtn->setEnabled(false);
    return true;
}

void MainWindow::addResistance(QREditor *r)
{
    addResistance(r, 0);
}

// Puts a new row right below r, in the same voltage. A value of 0 means none given: the row then
// stays empty and takes over the range of r, which suits entering similar values by hand.
void MainWindow::addResistance(QREditor *r, int value10k)
{
    const int g = groupOfRow(r);
    if (g < 0)
        return;
    VoltageGroup &group = m_voltageGroups[g];
    if (group.rows.size() >= MaxRows) {
        prompts().warning(nullptr, tr("Error"),
                          tr("No more resistances can be added to this voltage!"));
        return;
    }
    QREditor *row = newRow();
    if (value10k != 0) {
        row->setValue10k(value10k);
        row->setValid();
    } else {
        row->setRange(r->range());
    }
    // The row takes the place after r in both the group and the layout. The two orders must agree,
    // because editedProgram() stores the rows in group order while the user sees the layout's.
    group.rows.insert(group.rows.indexOf(r) + 1, row);
    m_programLayout->insertWidget(m_programLayout->indexOf(r) + 1, row);
    updateScrollBar(row);
    row->valueField()->setFocus(Qt::OtherFocusReason);
}

// Removing the last row of a voltage removes the voltage too. With two voltages of one row each,
// removing a row leaves one voltage, and its row then cannot be removed.
void MainWindow::removeResistance(QREditor *r)
{
    const int g = groupOfRow(r);
    if (g < 0)
        return;
    VoltageGroup &group = m_voltageGroups[g];
    // The program always keeps one row.
    if (m_voltageGroups.size() == 1 && group.rows.size() == 1)
        return;
    group.rows.removeOne(r);
    if (group.rows.isEmpty()) {
        // The line can be deleted at once because the request came from a row. The row itself must
        // wait, so it goes through discard().
        delete group.line;
        // From here on the reference group no longer names the removed entry and must not be used.
        m_voltageGroups.removeAt(g);
    }
    discard(r);
}

void MainWindow::discard(QWidget *editor)
{
    // The editor may be the one whose button asked for this; it goes once
    // its click has finished.
    if (m_scrollTarget == editor)
        m_scrollTarget = nullptr;
    m_programLayout->removeWidget(editor);
    // deleteLater() frees the editor only after control is back in the event loop, so it is hidden
    // now to vanish at once.
    editor->hide();
    editor->deleteLater();
}

void MainWindow::removeVoltage(QUEditor *u)
{
    for (int g = 0; g < m_voltageGroups.size(); ++g) {
        if (m_voltageGroups[g].line != u)
            continue;
        // The group is taken out of the list first, so the list no longer holds these editors
        // while they are being discarded.
        const VoltageGroup group = m_voltageGroups.takeAt(g);
        for (QREditor *row : group.rows)
            discard(row);
        discard(u);
        break;
    }
    // The editor is never left without a line: removing the only voltage brings up a fresh, empty
    // one.
    if (m_voltageGroups.isEmpty())
        addVoltage(0);
}

// Deletes the editors at once, unlike discard(), so it must not be called from a signal of one of
// them. It leaves no voltage at all; the callers add one afterwards. The name field is not
// touched.
void MainWindow::clearProgram()
{
    for (const VoltageGroup &group : std::as_const(m_voltageGroups)) {
        // Qt takes a deleted widget out of its layout by itself, so no removeWidget() is needed.
        qDeleteAll(group.rows);
        delete group.line;
    }
    m_voltageGroups.clear();
    // The scroll timer may still be running, and updateScrollBar_timer() would otherwise use a
    // deleted row.
    m_scrollTarget = nullptr;
}

void MainWindow::clearProgBtn_clicked()
{
    if (!prompts().question(this, tr("New program"),
                            tr("This will clear current program without saving. Continue?")))
        return;
    clearProgram();
    ui->deviceNameText->clear();
    addVoltage(0);
}

// The new text is ignored because the button depends on all lines together: with 500 and 0 it
// stays disabled, with 500 and 1000 it is enabled.
void MainWindow::onVoltageChanged(const QString &)
{
    const bool allSet = std::none_of(m_voltageGroups.cbegin(), m_voltageGroups.cend(),
                                     [](const VoltageGroup &g) { return g.line->voltage() == 0; });
    ui->uaddBtn->setEnabled(allSet);
}

void MainWindow::updateScrollBar(QWidget *widget)
{
    // Wait for the layout to place the new editor before measuring it.
    m_scrollTarget = widget;
    // Starting a running timer begins its wait anew. Loading a program of many rows therefore
    // scrolls once, to the last row added, and not once for each.
    m_scrollTimer.start(ScrollDelayMs);
}

void MainWindow::updateScrollBar_timer()
{
    // Stopped here so that one request gives one scroll.
    m_scrollTimer.stop();
    if (m_scrollTarget)
        ui->scrollArea->ensureWidgetVisible(m_scrollTarget, ScrollMargin, ScrollMargin);
}

// Returns true when the program may be stored or saved; otherwise shows a single message and
// returns false. A problem found by ProgramCheck goes before one found by the rows.
bool MainWindow::checkProgram()
{
    ProgramCheck::Problem problem = ProgramCheck::check(editedProgram());
    // The rows also judge the typed text, which the stored value may round away.
    bool rowsValid = true;
    for (const VoltageGroup &group : std::as_const(m_voltageGroups))
        for (const QREditor *row : group.rows)
            rowsValid = rowsValid && row->isValid();
    if (problem == ProgramCheck::Problem::None && !rowsValid)
        problem = ProgramCheck::Problem::InvalidResistance;
    if (problem == ProgramCheck::Problem::None)
        return true;
    prompts().warning(nullptr, tr("Error"), tr(ProgramCheck::message(problem)));
    return false;
}

// Collects the editors' values as they stand, with voltages of 0 and unfilled rows included.
// Judging them is left to checkProgram().
TestProgram MainWindow::editedProgram() const
{
    TestProgram program;
    program.name = ui->deviceNameText->text();
    for (const VoltageGroup &group : m_voltageGroups) {
        TestVoltage step;
        step.voltage = group.line->voltage();
        for (const QREditor *row : group.rows)
            step.resistances.append(row->value10k());
        program.voltages.append(step);
    }
    return program;
}

// addVoltage() has left the button disabled. One loaded line of 500 V enables it again, while the
// single empty line of an empty program keeps it disabled.
void MainWindow::enableAddVoltageAfterLoading()
{
    if (m_voltageGroups.size() >= 2
        || (m_voltageGroups.size() == 1 && m_voltageGroups.first().line->voltage() != 0))
        ui->uaddBtn->setEnabled(true);
}

// Instrument slots

std::array<QRadioButton *, ImageLayout::ProgramSlots> MainWindow::slotButtons() const
{
    // The position in this array is the slot number, counted from 0, so p1 is slot 0 and p10 is
    // slot 9.
    return {ui->p1, ui->p2, ui->p3, ui->p4, ui->p5, ui->p6, ui->p7, ui->p8, ui->p9, ui->p10};
}

int MainWindow::selectedSlot() const
{
    const auto buttons = slotButtons();
    for (int slot = 0; slot < ImageLayout::ProgramSlots; ++slot)
        if (buttons[slot]->isChecked())
            return slot;
    // With no button checked, the first slot is taken.
    return 0;
}

// Also true without a calibrator, so saving and erasing return before they use the pointer.
bool MainWindow::isProgramRunning()
{
    // An unreadable status counts as busy: nothing is written blind.
    unsigned char report[Protocol::StatusLength] = {};
    if (!m_calibrator || !m_calibrator->readStatus(report))
        return true;
    return Protocol::Status::programRunning(report);
}

// The checks come before the question, so the user is asked to confirm only a save that can go
// ahead.
void MainWindow::saveSettingsCalibrator()
{
    if (isProgramRunning()) {
        prompts().warning(this, tr("Save"),
                          tr("Cannot execute the action while VRC executes the program."));
        return;
    }
    if (!checkProgram())
        return;
    if (!prompts().question(this, tr("Save"), tr("Save program to VRC?")))
        return;
    if (ProgramCheck::store(*m_calibrator, selectedSlot(), editedProgram()))
        prompts().information(this, tr("Save"), tr("Saving completed."));
    else
        prompts().warning(this, tr("Save"), tr("An error while saving occured!"));
}

void MainWindow::eraseProgramFromCalibrator()
{
    if (isProgramRunning()) {
        prompts().warning(this, tr("Erase"),
                          tr("Cannot execute the action while VRC executes the program."));
        return;
    }
    // Read once before the question, so the slot erased is the one selected when the user was
    // asked.
    const int slot = selectedSlot();
    if (!prompts().question(this, tr("Erase"), tr("Erase selected program from VRC?")))
        return;
    // Erasing stores an empty program in the slot. The program in the editor stays as it is.
    if (ProgramCheck::store(*m_calibrator, slot, TestProgram {}))
        prompts().information(this, tr("Erase"), tr("Erasing completed."));
    else
        prompts().warning(this, tr("Erase"), tr("An error while erasing occured!"));
}

void MainWindow::loadProgramFromCalibrator()
{
    const int slot = selectedSlot();
    if (!prompts().question(
            this, tr("Load"),
            tr("Loading the program from VRC will clear currently edited program. Continue?")))
        return;
    showProgramFromImage(slot);
}

void MainWindow::showProgramFromImage(int slot)
{
    // The record comes from the settings image that the calibrator object holds, so m_calibrator
    // must be set.
    TestProgram program = decodeProgram(programRecord(m_calibrator->settingsImage(), slot));
    // Fitted before it is shown; otherwise each voltage or resistance over the limit would bring
    // up its own warning from addVoltage() or addResistance().
    const ProgramLimits::FitNotes notes = ProgramLimits::fit(program);
    showProgram(program, true);
    // Comes after showProgram(), because fitNotesText() quotes the name from the name field.
    if (!notes.isEmpty())
        prompts().warning(this, tr("Load"), fitNotesText(notes));
}

// Expects a program already fitted to the limits, since last() below relies on addVoltage() having
// added its group.
void MainWindow::showProgram(const TestProgram &program, bool withName)
{
    clearProgram();
    if (withName)
        ui->deviceNameText->setText(program.name);
    for (const TestVoltage &step : program.voltages) {
        addVoltage(step.voltage);
        // A voltage without resistances keeps the one empty row that addVoltage() made.
        if (step.resistances.isEmpty())
            continue;
        // addVoltage() has already made the first row, so the first resistance fills it and only
        // the others add rows. Three resistances fill one row and add two, each after the last,
        // which keeps their order.
        QREditor *row = m_voltageGroups.last().rows.first();
        row->setValue10k(step.resistances.first());
        row->setValid();
        for (qsizetype i = 1; i < step.resistances.size(); ++i)
            addResistance(m_voltageGroups.last().rows.last(), step.resistances[i]);
    }
    if (m_voltageGroups.isEmpty())
        addVoltage(0);
    enableAddVoltageAfterLoading();
}

// Checking the button makes selectedSlot() return this slot. The choice remains even when the save
// is then refused or cancelled.
void MainWindow::saveToSlot(int slot)
{
    slotButtons()[slot]->setChecked(true);
    saveSettingsCalibrator();
}

// setupUi() connects this slot and those below by their names, so renaming one would silently
// break its menu entry. The entries count from 1 and the slots from 0.
void MainWindow::on_action_p1_triggered()
{
    saveToSlot(0);
}
void MainWindow::on_action_p2_triggered()
{
    saveToSlot(1);
}
void MainWindow::on_action_p3_triggered()
{
    saveToSlot(2);
}
void MainWindow::on_action_p4_triggered()
{
    saveToSlot(3);
}
void MainWindow::on_action_p5_triggered()
{
    saveToSlot(4);
}
void MainWindow::on_action_p6_triggered()
{
    saveToSlot(5);
}
void MainWindow::on_action_p7_triggered()
{
    saveToSlot(6);
}
void MainWindow::on_action_p8_triggered()
{
    saveToSlot(7);
}
void MainWindow::on_action_p9_triggered()
{
    saveToSlot(8);
}
void MainWindow::on_action_p10_triggered()
{
    saveToSlot(9);
}

// Program files

void MainWindow::saveSettingsFile()
{
    if (!checkProgram())
        return;
    QString path = prompts().saveFileName(this, tr("Save program"), programFilter());
    // An empty path means the user cancelled the dialog, so nothing is reported.
    if (path.isEmpty())
        return;
    path = withDefaultSuffix(path, QStringLiteral("qx"));
    QString reason;
    if (!saveWholeFile(path, ProgramFile::write(editedProgram()), &reason))
        prompts().warning(
            this, tr("Error"),
            tr("The program could not be saved to %1.").arg(QDir::toNativeSeparators(path)) + u'\n'
                + reason);
}

void MainWindow::openSettingsFile()
{
    const QString path = prompts().openFileName(this, tr("Load program"), programFilter());
    if (path.isEmpty())
        return;
    QByteArray content;
    const FileRead outcome = readWholeFile(path, ProgramFile::MaxFileSize, &content);
    if (outcome == FileRead::TooLarge) {
        prompts().warning(
            this, tr("Error"),
            tr("The file %1 is too large to be a program.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // As any file that cannot be opened: a pipe or a device is never read.
    if (outcome != FileRead::Ok)
        return;

    ProgramFile::Contents contents = ProgramFile::parse(content);
    // Changes contents.program in place, so the editor gets the fitted program and the notes tell
    // what was lost.
    const ProgramLimits::FitNotes notes = ProgramLimits::fit(contents.program);
    // A file without a name leaves the text of the name field as it was.
    showProgram(contents.program, contents.hasName);
    ui->tabs->setCurrentIndex(ProgrammingPage);
    if (!notes.isEmpty())
        prompts().warning(this, tr("Load program"), fitNotesText(notes));
}

// Must be called after the program is shown, because the name it quotes is read from the name
// field. The result holds one sentence to a line, and is empty when there is nothing to tell.
QString MainWindow::fitNotesText(const ProgramLimits::FitNotes &notes) const
{
    QStringList sentences;
    const int voltages = notes.droppedVoltages;
    const int resistances = notes.droppedResistances;
    // A translated text can take its plural form from one number only. For 2 voltages and 3
    // resistances, each count is therefore translated by itself and put into the sentence.
    if (voltages > 0 && resistances > 0)
        sentences << tr("%1 and %2 beyond the program's limits were not loaded.")
                         .arg(tr("%n voltage(s)", nullptr, voltages),
                              tr("%n resistance(s)", nullptr, resistances));
    else if (voltages > 0)
        sentences << tr("%n voltage(s) beyond the five of a program were not loaded.", nullptr,
                        voltages);
    else if (resistances > 0)
        sentences << tr("%n resistance(s) beyond the 59 of a voltage were not loaded.", nullptr,
                        resistances);
    if (notes.emptiedVoltages > 0)
        sentences << tr("%n voltage(s) outside 0 to 5000 V were loaded as empty.", nullptr,
                        notes.emptiedVoltages);
    if (notes.nameChanged)
        sentences << tr("The device name may hold only Latin letters, digits, space and hyphen, "
                        "at most 10 characters; it was loaded as \"%1\".")
                         .arg(ui->deviceNameText->text());
    return sentences.join(QLatin1Char('\n'));
}

void MainWindow::on_action_open_triggered()
{
    openSettingsFile();
}

void MainWindow::on_action_save_triggered()
{
    saveSettingsFile();
}
