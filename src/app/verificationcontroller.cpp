/*
 * Runs the verification page: it takes the readings of a UUT at the points a connected VRC
 * presents and records them as a session. Status reports are decoded into m_presented and m_wait,
 * recordReading() joins the typed text to the presented point, and refresh() draws the page from
 * that state. A change to a session goes to the results store first and to m_session after, so
 * memory never runs ahead of the record. m_lock is held while a session is open here. m_session
 * outlives its end, so code that changes a session tests its state as well.
 */
#include "app/verificationcontroller.h"

#include "app/pointstablemodel.h"
#include "app/singlelineinput.h"
#include "common/prompts.h"
#include "common/settingskeys.h"
#include "device/devicetype.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "ui_mainwindow.h"
#include "verification/pointtext.h"
#include "verification/previoussession.h"
#include "verification/readingcheck.h"
#include "verification/resultsstore.h"
#include "verification/tolerance.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QSettings>
#include <QSysInfo>

namespace {
// A reason for striking out a point, as long as a withdrawal's.
constexpr int MaxReasonLength = 500;

// The reading's unit box lists kOhm, MOhm, GOhm and TOhm: 10^3 to 10^12 ohms.
int unitPowerAt(int index)
{
    // Index 2 gives 3 + 3 * 2 = 9, GOhm. The bound also covers -1, a box with nothing chosen,
    // which counts as kOhm.
    return 3 + 3 * qBound(0, index, 3);
}

int unitIndexOf(int unitPower)
{
    // The inverse of unitPowerAt(). Powers in between round down: 7 gives 4 / 3 = 1, MOhm.
    // Anything below 3 ends at index 0 and anything above 12 at index 3.
    return qBound(0, (unitPower - 3) / 3, 3);
}

QString utcText(const QDateTime &utc)
{
    return QLocale().toString(utc.toLocalTime(), QLocale::ShortFormat);
}
} // namespace

VerificationController::VerificationController(Ui::MainWindow *form, QWidget *window,
                                               QSettings &settings)
    : QObject(window)
    , ui(form)
    , m_window(window)
    , m_settings(settings)
    , m_points(new PointsTableModel(this))
{
    // Set before toggled is connected below, so that loading the setting does not write it back.
    ui->advanceCheck->setChecked(
        m_settings.value(QString::fromLatin1(SettingsKeys::AdvanceAfterReading), true).toBool());

    connect(ui->startSessionBtn, &QPushButton::clicked, this,
            &VerificationController::startSession);
    connect(ui->finishSessionBtn, &QPushButton::clicked, this,
            &VerificationController::finishSession);
    connect(ui->abandonSessionBtn, &QPushButton::clicked, this,
            &VerificationController::abandonSession);
    connect(ui->strikePointBtn, &QPushButton::clicked, this,
            &VerificationController::strikeSelectedPoint);
    connect(ui->readingEdit, &QLineEdit::returnPressed, this,
            &VerificationController::recordReading);
    connect(ui->readingEdit, &QLineEdit::textEdited, this,
            &VerificationController::onReadingEdited);
    // textChanged also comes when the program clears the field, which textEdited does not. However
    // the field is emptied, the reading begun is forgotten and the unit may follow the nominal
    // again.
    connect(ui->readingEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty()) {
            m_readingBegun = false;
            followNominalUnit();
        }
    });
    // activated comes from the operator's choice alone, so the setCurrentIndex() in
    // followNominalUnit() does not end up here and pass for a choice by hand.
    connect(ui->readingUnitBox, &QComboBox::activated, this, [this] {
        // Chosen by hand: kept for this point.
        m_unitPoint = m_presented;
    });
    connect(ui->startKeyBtn, &QPushButton::clicked, this, &VerificationController::pressStart);
    connect(ui->stopKeyBtn, &QPushButton::clicked, this, &VerificationController::pressStop);
    for (QLineEdit *edit : {ui->uutModelEdit, ui->uutSerialEdit, ui->customerEdit, ui->operatorEdit,
                            ui->temperatureEdit, ui->humidityEdit, ui->tolerancePercentEdit,
                            ui->toleranceDigitsEdit, ui->uncertaintyEdit, ui->readingEdit})
        SingleLineInput::apply(edit);
    connect(ui->uutSerialEdit, &QLineEdit::editingFinished, this,
            &VerificationController::offerLastValues);
    connect(ui->advanceCheck, &QCheckBox::toggled, this, [this](bool on) {
        // The presented point is redrawn because the line that tells what to do next says whether
        // START follows a reading.
        m_settings.setValue(QString::fromLatin1(SettingsKeys::AdvanceAfterReading), on);
        if (ui->pointsView->model() == m_points)
            showPresentedPoint();
    });
    // The form starts as a page without a session; the texts come when the
    // page is shown or the link changes, not before the first frame.
}

VerificationController::~VerificationController() = default;

void VerificationController::setCalibrator(QCalibrator *calibrator)
{
    // May be null: the code here tests the pointer, or has referenceReady() test it, before using
    // it.
    m_calibrator = calibrator;
}

void VerificationController::setStatusSource(std::function<const unsigned char *()> lastReport)
{
    m_lastReport = std::move(lastReport);
}

ResultsStore *VerificationController::store()
{
    // Opened at the first use and kept from then on. A null return means the operator has already
    // been told, so callers just give up their step.
    if (m_store)
        return m_store.get();
    // Tried again at each use: a full disk or a busy file may have been mended.
    auto store = std::make_unique<ResultsStore>();
    store->setBusyTimeout(BusyTimeoutMs);
    if (!store->open()) {
        prompts().warning(m_window, tr("Verification"),
                          store->lastError() + u'\n'
                              + tr("Sessions cannot be recorded until this is mended."));
        setHint([] { return tr("The results database cannot be used."); }, true);
        return nullptr;
    }
    // Kept only after open() succeeded, so that m_store is either empty or usable.
    m_store = std::move(store);
    return m_store.get();
}

ResultsStore *VerificationController::existingStore()
{
    if (m_store)
        return m_store.get();
    // For lookups, which should open nothing while there is no database yet. Null without a word
    // then; if the file is there but cannot be opened, store() gives its warning.
    return ResultsStore::isThere(ResultsStore::defaultPath()) ? store() : nullptr;
}

void VerificationController::writeFailed(const ResultsStore &results, bool readingKept)
{
    // A busy database with the reading still in its field needs no dialog: Enter alone repeats the
    // step. Other failures, and steps that have no reading to keep, get the warning.
    if (readingKept && results.lastFailure() == ResultsStore::Failure::Busy)
        setHint(
            [error = results.lastError()] {
                return error + u' ' + tr("Nothing was lost: press Enter to try again.");
            },
            true);
    else
        prompts().warning(m_window, tr("Verification"), results.lastError());
}

// The store must take the resumed event before the session becomes m_session. On failure m_session
// stays unset and the lock is still held; giving it back is left to the caller.
bool VerificationController::takeUp(VerificationSession whole)
{
    ResultsStore *results = store();
    if (!results)
        return false;
    SessionEvent resumed;
    resumed.kind = SessionEvent::Kind::Resumed;
    // The program and the computer, in no language: the record is read in either.
    resumed.detail = QStringLiteral("%1, %2")
                         .arg(QCoreApplication::applicationName(), QSysInfo::machineHostName())
                         .left(SessionEvent::MaxDetailLength);
    if (!results->addEvent(whole.id, resumed)) {
        prompts().warning(m_window, tr("Verification"), results->lastError());
        return false;
    }
    // Added to the copy as well, so that the session in memory has the same events as the record.
    whole.events.append(resumed);
    m_session = std::move(whole);
    return true;
}

void VerificationController::offerOpenSession()
{
    // A session started in this run is not one left by an earlier run.
    if (m_openSessionOffered || m_session)
        return;
    // Set before the store is opened, so that a failure below is told once and not at each later
    // call.
    m_openSessionOffered = true;
    ResultsStore *results = existingStore();
    QList<VerificationSession> open;
    if (!results)
        return;
    if (!results->openSessions(open)) {
        prompts().warning(m_window, tr("Verification"), results->lastError());
        return;
    }
    // One question at a start, and one line for the rest: however many
    // sessions a database holds open, the operator answers once.
    QStringList notes;
    int heldElsewhere = 0;
    int waiting = 0;
    bool offered = false;
    // With four open sessions, the first held elsewhere and the second offered but not taken up,
    // the last two are just counted: heldElsewhere is 1 and waiting is 2. No lock is tried for
    // those waiting, so some of them may be held by another window too.
    for (const VerificationSession &candidate : std::as_const(open)) {
        if (offered) {
            ++waiting;
            continue;
        }
        QString why;
        bool held = false;
        // The lock comes before the question, so that two windows cannot offer the same session.
        // offerToTakeUp() keeps it for a session that goes on and gives it back for one left for
        // later.
        if (!m_lock.take(results->path(), candidate.id, &why, &held)) {
            // Another window's session is its own: neither offered nor abandoned here.
            if (heldElsewhere++ == 0)
                notes << (held ? tr("The verification of %1 (serial number %2) is open "
                                    "elsewhere: %3.")
                               : tr("The verification of %1 (serial number %2) cannot be taken "
                                    "up here: %3."))
                             .arg(candidate.uutModel, candidate.uutSerial, why);
            continue;
        }
        offered = true;
        // A session taken up ends the search without the notes, since it has set its own hint.
        // Otherwise the loop runs on to count the rest.
        if (offerToTakeUp(*results, candidate.id))
            return;
    }
    // The first one held was named in full above, so three held elsewhere add "2 more".
    if (heldElsewhere > 1)
        notes << tr("%n more open elsewhere.", nullptr, heldElsewhere - 1);
    if (waiting > 0)
        notes << tr("%n more unfinished session(s) are offered at the next start.", nullptr,
                    waiting);
    if (heldElsewhere > 0)
        notes << tr("A session of your own can still be started.");
    if (!notes.isEmpty())
        setHint(notes.join(u' '), false);
}

// Expects the lock on `id` to be held already. Returns true only if the session goes on; false
// covers a failed load, an abandoned session and one left open for later.
bool VerificationController::offerToTakeUp(ResultsStore &results, const QUuid &id)
{
    std::optional<VerificationSession> whole;
    // A call that succeeds but finds no session is treated like a failed one.
    if (!results.loadSession(id, whole) || !whole) {
        m_lock.release();
        prompts().warning(m_window, tr("Verification"), results.lastError());
        return false;
    }
    const QString what = tr("A verification of %1 (serial number %2), started %3, was not "
                            "finished. It holds %n point(s).",
                            nullptr, int(whole->points.size()))
                             .arg(whole->uutModel, whole->uutSerial, utcText(whole->startedUtc));
    // Shown behind the question, as it stands.
    m_session = whole;
    m_points->setPoints(whole->points);
    showSessionFields();
    ui->tabs->setCurrentWidget(ui->verifyPage);
    const bool goOn
        = prompts().question(m_window, tr("Verification"), what + u'\n' + tr("Continue it?"));
    // Back to no session before the answer is acted on: until now it was there for display, and it
    // counts as taken up only once takeUp() has recorded that.
    m_session.reset();
    // The session is moved away only after a yes. The branch for abandoning it runs only after a
    // no, so it still finds `whole` intact.
    if (goOn && takeUp(std::move(*whole))) {
        m_points->setPoints(m_session->points);
        // After takeUp(), because the earlier verification is looked up for m_session.
        loadPrevious();
        showSessionFields();
        setHint([] { return tr("The session goes on where it was left."); }, false);
        refresh();
        return true;
    }
    if (!goOn
        && prompts().confirm(m_window, tr("Verification"),
                             tr("Abandon it? It stays in the results with its points, marked "
                                "abandoned, and is never reported as a verification."))) {
        // endSession() works on m_session, so the session is put back for it. It also gives the
        // lock back once the store has marked the session abandoned.
        m_session = whole;
        endSession(false);
        return false;
    }
    // Kept open for a later start.
    m_lock.release();
    // Reached after two refusals, and also when takeUp() failed: the points shown behind the
    // question are taken off the page.
    m_points->setPoints({});
    refresh();
    return false;
}

void VerificationController::onConnected()
{
    // Decoded first, since refresh() draws m_presented and m_wait as it finds them.
    onStatusChanged();
    refresh();
}

void VerificationController::onDisconnected()
{
    // m_wait may keep its old value: the code that reads it first asks whether a VRC is connected.
    m_presented.reset();
    refresh();
}

void VerificationController::onStatusChanged()
{
    const unsigned char *report = m_lastReport ? m_lastReport() : nullptr;
    // The point and the wait are taken from the same report and settings image, so they agree with
    // each other. If any condition fails, both are cleared rather than left from an earlier
    // report.
    if (m_calibrator && m_calibrator->isConnected() && !m_calibrator->isUpdateMode() && report) {
        m_presented = ::presentedPoint(report, m_calibrator->settingsImage());
        m_wait = instrumentWait(report, m_calibrator->settingsImage());
    } else {
        m_presented.reset();
        m_wait = {};
    }
    // Follows the update of m_presented, whose nominal decides the unit.
    followNominalUnit();
    // Clears just the hint that said nothing was presented, which a new point makes untrue. Other
    // hints stay until the next one is set.
    if (m_presented && m_hintLasts == HintLasts::UntilPointPresented)
        setHint(QString(), false);
    // Every changed report comes here; a page not yet of use shows nothing.
    if (ui->pointsView->model() == m_points)
        showPresentedPoint();
}

void VerificationController::followNominalUnit()
{
    // The unit is left alone in three cases: no point is presented, this point's unit was already
    // set or chosen by hand, or a reading stands in the field. In the last case a switch from MOhm
    // to GOhm would make the typed value a thousand times larger.
    if (!m_presented || m_presented == m_unitPoint || !ui->readingEdit->text().isEmpty())
        return;
    m_unitPoint = m_presented;
    ui->readingUnitBox->setCurrentIndex(
        unitIndexOf(PointText::nominalUnitPower(m_presented->nominal10k)));
}

void VerificationController::retranslate()
{
    // Before the page was of use there is nothing on it to translate.
    if (ui->pointsView->model() != m_points)
        return;
    // The words on the keys have changed, and the width limits were measured from the old ones.
    fitKeys();
    m_points->setPoints(m_points->points()); // headers and words
    // This calls the hint's function again, so its text comes out in the new language; a hint set
    // from a fixed string stays as it was.
    refresh();
}

// Writes `why` only when it returns false, and `why` must not be null. The connection is tested
// first because the later tests call the calibrator. The last test applies only to an open
// session: before one is started, whichever VRC is connected may become the reference.
bool VerificationController::referenceReady(QString *why) const
{
    const bool open = m_session && m_session->state == SessionState::Open;
    if (!m_calibrator || !m_calibrator->isConnected()) {
        *why = open ? tr("The VRC left: the session goes on when the VRC with serial number %1 "
                         "is connected again.")
                          .arg(m_session->vrcSerial)
                    : tr("No VRC is connected: a session takes its reference from the "
                         "connected VRC.");
        return false;
    }
    if (m_calibrator->isUpdateMode()) {
        *why = tr("The VRC is in its firmware update mode: points are taken only while it runs "
                  "its firmware.");
        return false;
    }
    if (open && !isSameReference(*m_session, m_calibrator->settingsImage())) {
        *why = tr("Another VRC (serial number %1) is connected: this session goes on only with "
                  "the VRC with serial number %2.")
                   .arg(quint32(m_calibrator->serialNumber()))
                   .arg(m_session->vrcSerial);
        return false;
    }
    return true;
}

void VerificationController::startSession()
{
    // An open session must end first: a new one would take its place in m_session while the record
    // still held it open.
    if (m_session && m_session->state == SessionState::Open)
        return;
    QString why;
    if (!referenceReady(&why)) {
        prompts().warning(m_window, tr("Verification"), why);
        return;
    }
    VerificationSession session;
    // The laboratory as it is now: a report printed later names the same.
    session.labName
        = m_settings.value(QString::fromLatin1(SettingsKeys::LabName)).toString().trimmed();
    session.labAddress
        = m_settings.value(QString::fromLatin1(SettingsKeys::LabAddress)).toString().trimmed();
    session.uutModel = ui->uutModelEdit->text().trimmed();
    session.uutSerial = ui->uutSerialEdit->text().trimmed();
    session.customer = ui->customerEdit->text().trimmed();
    session.operatorName = ui->operatorEdit->text().trimmed();
    session.temperatureC = ui->temperatureEdit->text().trimmed();
    session.humidityPercent = ui->humidityEdit->text().trimmed();
    session.tolerancePercent = ui->tolerancePercentEdit->text().trimmed();
    const QString digits = ui->toleranceDigitsEdit->text().trimmed();
    bool ok = true;
    // An empty field means 0 digits. toInt() also returns 0 for text such as "1.5", so a failed
    // conversion is turned into -1 below to be told apart from a real 0.
    session.toleranceDigits = digits.isEmpty() ? 0 : digits.toInt(&ok);
    if (!ok)
        session.toleranceDigits = -1;
    session.uncertaintyPercent = ui->uncertaintyEdit->text().trimmed();
    // Before the check, which also looks at whether the VRC gave an identity to record.
    takeReference(session, m_calibrator->settingsImage());
    const QList<SessionProblem> problems = sessionProblems(session);
    if (!problems.isEmpty()) {
        prompts().warning(m_window, tr("Verification"), problemsText(problems));
        return;
    }
    ResultsStore *results = store();
    if (!results)
        return;
    // The session's lock before the session: another window never sees it unheld.
    session.id = QUuid::createUuid();
    if (!m_lock.take(results->path(), session.id, &why)) {
        prompts().warning(m_window, tr("Verification"),
                          tr("The session cannot be started: %1.").arg(why));
        return;
    }
    // If the store refuses the session, its lock is given back, as no record stands behind it.
    if (!results->startSession(session)) {
        m_lock.release();
        writeFailed(*results);
        return;
    }
    // Set before loadPrevious(), which does nothing without a session. The empty list then clears
    // the points of whatever session was shown before.
    m_session = session;
    m_points->setPoints({});
    loadPrevious();
    m_readingBegun = false;
    setHint([] { return tr("Session started. Type each reading of the UUT and press Enter."); },
            false);
    refresh();
    ui->readingEdit->setFocus();
}

// Puts each problem on a line of its own, so that the operator sees all of them in one warning
// instead of one at each try.
QString VerificationController::problemsText(const QList<SessionProblem> &problems) const
{
    QStringList lines;
    for (SessionProblem problem : problems) {
        switch (problem) {
        case SessionProblem::NoUutSerial:
            lines << tr("Give the serial number of the UUT.");
            break;
        case SessionProblem::NoOperator:
            lines << tr("Give the operator's name.");
            break;
        case SessionProblem::NoReference:
            lines << tr("The connected VRC gave no identity to record as the reference.");
            break;
        case SessionProblem::BadTolerancePercent:
            lines << tr("The tolerance in % of the reading must be a number, such as 0.5.");
            break;
        case SessionProblem::BadToleranceDigits:
            lines << tr("The tolerance in digits must be a whole number from 0.");
            break;
        case SessionProblem::BadTemperature:
            lines << tr("The temperature must be a number in °C.");
            break;
        case SessionProblem::BadHumidity:
            lines << tr("The humidity must be a number from 0 to 100 %.");
            break;
        case SessionProblem::BadUncertainty:
            lines << tr("The reference uncertainty must be a number in %.");
            break;
        }
    }
    return tr("The session cannot start:") + u'\n' + lines.join(u'\n');
}

void VerificationController::onReadingEdited()
{
    if (ui->readingEdit->text().isEmpty()) {
        m_readingBegun = false;
        return;
    }
    // The point a reading belongs to is the one shown when typing began.
    if (!m_readingBegun) {
        // Later keystrokes leave m_readingPoint as it is. If typing begins at 1 GOhm and the VRC
        // goes on to 10 GOhm, the two differ when Enter is pressed and recordReading() refuses the
        // reading. With nothing presented when typing begins, the stored point is empty and
        // matches no later one.
        m_readingBegun = true;
        m_readingPoint = m_presented;
    }
}

// Checks in turn the reference, the point, the text and its distance from the nominal, then writes
// to the store. Each refusal returns with the text still in the field; it is cleared only after
// the point has been recorded.
void VerificationController::recordReading()
{
    const QString text = ui->readingEdit->text().trimmed();
    if (!m_session || m_session->state != SessionState::Open || text.isEmpty())
        return;
    // A reading refused for want of a point belongs to none: the next
    // keystroke takes the point shown then.
    QString why;
    if (!referenceReady(&why)) {
        m_readingBegun = false;
        setHint(why, true);
        return;
    }
    // The point as the last status report and the image say it now, not as
    // the page last drew it.
    onStatusChanged();
    if (!m_presented) {
        m_readingBegun = false;
        // The hint calls waitText() each time it is drawn, so the advice in it keeps up with the
        // instrument.
        setHint(
            [this] {
                return tr("The reading was not recorded: the VRC presents no resistance now.")
                    + u' ' + waitText();
            },
            true, HintLasts::UntilPointPresented);
        return;
    }
    const auto movedOn = [this] {
        // The text stays for the operator to check.
        m_readingBegun = false;
        setHint(
            [] {
                return tr("The VRC moved on to another point while the reading was typed, so "
                          "it was not recorded. Check the reading against the point shown now "
                          "and type it again.");
            },
            true);
    };
    // m_readingBegun is false when an earlier refusal reset it and nothing was typed since.
    // Pressing Enter again is then not enough: the text must be edited, which ties it to the point
    // shown at that moment.
    if (!m_readingBegun || m_readingPoint != m_presented) {
        movedOn();
        return;
    }
    const auto notAReading = [this, text] {
        setHint(
            [text] {
                return tr("\"%1\" is not a reading: type a number above zero, with a point or "
                          "a comma before its decimals.")
                    .arg(text);
            },
            true);
    };
    // A copy, because m_presented can change while the question below is open. The text and the
    // unit are likewise taken once, so what is asked about is what gets recorded.
    const PresentedPoint point = *m_presented;
    const int unitPower = unitPowerAt(ui->readingUnitBox->currentIndex());
    const QString unit = PointsTableModel::unitName(unitPower);
    // Each problem has its own hint, so that a reading that is too long or too large is not called
    // no number at all.
    switch (ReadingCheck::problem(text, unitPower)) {
    case ReadingCheck::Problem::None:
        break;
    case ReadingCheck::Problem::TooLong:
        setHint(
            [text] {
                return tr("\"%1\" has more digits than a reading holds (%2 characters at "
                          "most): type it with fewer.")
                    .arg(text)
                    .arg(Tolerance::MaxReadingLength);
            },
            true);
        return;
    case ReadingCheck::Problem::TooLarge:
        setHint(
            [text, unitPower] {
                return tr("%1 %2 is above 10 000 TOhm, beyond any UUT's range: check the "
                          "reading and its unit.")
                    .arg(text, PointsTableModel::unitName(unitPower));
            },
            true);
        return;
    case ReadingCheck::Problem::NotANumber:
        notAReading();
        return;
    }
    // A reading of 5 with MOhm chosen, for a nominal of 5 GOhm, is off by a factor of 1000 and so
    // brings up the question. It can still be recorded: a faulty UUT may really read that far off.
    if (ReadingCheck::farFromNominal(text, unitPower, point.nominal10k)) {
        const bool record = prompts().question(
            m_window, tr("Verification"),
            tr("The reading %1 %2 differs from the nominal %3 by more than a factor of 10. "
               "Check its unit. Record it as %1 %2?")
                .arg(text, unit, PointsTableModel::nominalText(point.nominal10k)));
        if (!record) {
            setHint([] { return tr("Not recorded: check the reading and its unit."); }, false);
            return;
        }
        // The instrument went on being polled while the question was open.
        onStatusChanged();
        // Compared with the copy taken before the question. If the VRC has moved on, the reading
        // is refused even though the operator said yes.
        if (m_presented != point) {
            movedOn();
            return;
        }
    }
    // The session goes in with the reading, as the point is judged under that session. An empty
    // result is treated as text that is no reading, and nothing is written.
    std::optional<VerificationPoint> recorded
        = evaluatePoint(*m_session, point.voltageV, point.nominal10k, text, unitPower,
                        QDateTime::currentDateTimeUtc());
    if (!recorded) {
        notAReading();
        return;
    }
    const bool program = point.source == PresentedPoint::Program;
    recorded->source = program ? PointSource::Program : PointSource::Entry;
    // The program is noted with the point itself as well as with the session, which takes its
    // method from the first program's point alone.
    if (program) {
        recorded->programSlot = point.programSlot;
        recorded->programName = point.programName;
    }
    ResultsStore *results = store();
    if (!results)
        return;
    // The first program's point names the session's method; a failed write
    // stops the step, so the record never says less than the points.
    if (m_session->isManual() && program) {
        if (!results->setMethod(m_session->id, point.programSlot, point.programName)) {
            writeFailed(*results, true);
            return;
        }
        // Copied to memory only once the store has the method. If recording the point fails after
        // this, the method stays in both places.
        m_session->programSlot = point.programSlot;
        m_session->programName = point.programName;
    }
    // On failure the text and m_readingBegun are left as they are, so Enter repeats the whole step
    // for the same point as long as the VRC still presents it.
    if (!results->recordPoint(m_session->id, *recorded)) {
        writeFailed(*results, true);
        return;
    }
    m_session->points.append(*recorded);
    m_points->setPoints(m_session->points);
    // After setPoints(), so that the new row is there to scroll to.
    ui->pointsView->scrollToBottom();
    // Clearing the field also runs the textChanged handler, which frees the unit box to follow the
    // nominal of the next point.
    ui->readingEdit->clear();
    m_readingBegun = false;
    // Copied out, because the hint's function is kept and called again long after `recorded` is
    // gone.
    const int number = recorded->number;
    setHint([number] { return tr("Point %1 recorded.").arg(number); }, false);
    // Sent only after the point is recorded, since START makes the VRC leave it. A resistance
    // entered by hand has no next point to go on to, so nothing is sent for it.
    if (ui->advanceCheck->isChecked() && program)
        pressStart();
    refresh();
}

void VerificationController::pressStart()
{
    // Checks the connection and nothing more. Whether START is of use now is decided by the
    // callers: the button is enabled only when it is, and recordReading() sends it only for a
    // program's point.
    if (m_calibrator && m_calibrator->isConnected())
        m_calibrator->sendButtonPress(Protocol::StartKeyCode);
}

void VerificationController::pressStop()
{
    // The same key is the digit 0 where there is nothing to stop.
    if (m_calibrator && m_calibrator->isConnected() && m_wait.stoppable)
        m_calibrator->sendButtonPress(Protocol::StopKeyCode);
}

void VerificationController::strikeSelectedPoint()
{
    if (!m_session || m_session->state != SessionState::Open)
        return;
    const QModelIndexList rows = ui->pointsView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The row serves as index into the session's points, because the table is given this same list
    // in this same order. A sorted or filtered view would need a mapping here.
    VerificationPoint &point = m_session->points[rows.first().row()];
    if (point.struck)
        return;
    if (!prompts().question(m_window, tr("Verification"),
                            tr("Strike out point %1? It stays in the record, marked, and no "
                               "longer counts in the verdict.")
                                .arg(point.number)))
        return;
    QString reason;
    if (!prompts().text(m_window, tr("Verification"),
                        tr("Why is point %1 struck out? The reason is kept in the record and "
                           "printed in the report.")
                            .arg(point.number),
                        MaxReasonLength, &reason))
        return;
    // Trimmed before the test, so that blanks alone do not pass for a reason.
    reason = reason.trimmed();
    if (reason.isEmpty()) {
        prompts().warning(m_window, tr("Verification"),
                          tr("Point %1 was not struck out: a point is struck out only with a "
                             "reason.")
                              .arg(point.number));
        return;
    }
    ResultsStore *results = store();
    if (!results)
        return;
    // Taken once, so that the store and the session in memory carry the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!results->strikePoint(m_session->id, point.number, reason, m_session->operatorName, now)) {
        writeFailed(*results);
        return;
    }
    // The point stays in the list with its mark, so the rows and the numbers of the others do not
    // shift.
    point.struck = true;
    point.struckUtc = now;
    point.struckReason = reason;
    point.struckBy = m_session->operatorName;
    m_points->setPoints(m_session->points);
    refresh();
}

void VerificationController::finishSession()
{
    if (!m_session || m_session->state != SessionState::Open)
        return;
    const Verdict result = verdict(m_session->points);
    // Only a session without a point that counts is turned away. A FAIL is finished just like a
    // pass, and the question names the verdict first because the record cannot be changed
    // afterwards.
    if (result == Verdict::NoPoints) {
        prompts().warning(m_window, tr("Verification"),
                          tr("The session has no point that counts: take points first, or "
                             "abandon it."));
        return;
    }
    const QString word = result == Verdict::Pass ? tr("pass") : tr("FAIL");
    if (!prompts().question(m_window, tr("Verification"),
                            tr("Finish the verification of %1 (serial number %2)? Its verdict "
                               "is %3. A finished record can no longer be changed.")
                                .arg(m_session->uutModel, m_session->uutSerial, word)))
        return;
    endSession(true);
}

void VerificationController::abandonSession()
{
    if (!m_session || m_session->state != SessionState::Open)
        return;
    if (!prompts().question(m_window, tr("Verification"),
                            tr("Abandon this session? It stays in the results with its points, "
                               "marked abandoned, and is never reported as a verification.")))
        return;
    endSession(false);
}

// Asks nothing itself: its callers have put the question. If the store fails, the session stays
// open and locked, and the operator can try again.
void VerificationController::endSession(bool finished)
{
    ResultsStore *results = store();
    if (!results)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool ok = finished ? results->finishSession(m_session->id, now)
                             : results->abandonSession(m_session->id, now);
    if (!ok) {
        writeFailed(*results);
        return;
    }
    // Given back only after the store has marked the end, so that no other window can take the
    // session up while it still counts as open.
    m_lock.release();
    // The session is kept with its new state instead of being dropped, so the page goes on showing
    // its points and verdict.
    m_session->state = finished ? SessionState::Finished : SessionState::Abandoned;
    m_session->finishedUtc = now;
    ui->readingEdit->clear();
    m_readingBegun = false;
    setHint(
        [finished] {
            return finished ? tr("The verification is finished and kept in the results.")
                            : tr("The session is abandoned; it stays in the results, marked so.");
        },
        false);
    refresh();
    // Sent last, when the lock, the session and the page all show the end.
    emit sessionEnded();
}

void VerificationController::offerLastValues()
{
    // While a session is open the fields show what it started with, and they must not be filled
    // from another one.
    if (m_session && m_session->state == SessionState::Open)
        return;
    const QString serial = ui->uutSerialEdit->text().trimmed();
    // With an empty serial number the database is not even opened.
    ResultsStore *results = serial.isEmpty() ? nullptr : existingStore();
    std::optional<VerificationSession> last;
    if (!results || !results->latestOfUut(serial, last) || !last)
        return;
    bool filled = false;
    const auto offer = [&filled](QLineEdit *edit, const QString &value) {
        // Text the operator has typed is never replaced. Values of the day, such as the operator,
        // the temperature and the humidity, are not offered at all.
        if (edit->text().trimmed().isEmpty() && !value.isEmpty()) {
            edit->setText(value);
            filled = true;
        }
    };
    offer(ui->uutModelEdit, last->uutModel);
    offer(ui->customerEdit, last->customer);
    offer(ui->tolerancePercentEdit, last->tolerancePercent);
    // A number is never empty text, so a tolerance of 0 digits fills a blank field with "0" and
    // counts as filled.
    offer(ui->toleranceDigitsEdit, QString::number(last->toleranceDigits));
    offer(ui->uncertaintyEdit, last->uncertaintyPercent);
    if (filled)
        setHint(
            [when = last->startedUtc] {
                return tr("Empty fields took the values of this UUT's verification of %1.")
                    .arg(utcText(when));
            },
            false);
}

void VerificationController::loadPrevious()
{
    // Cleared before the search, so that the values of another UUT do not stay beside the new
    // points when nothing is found or the store is missing.
    m_points->setPrevious({});
    ResultsStore *results = m_session ? existingStore() : nullptr;
    if (!results)
        return;
    if (const std::optional<VerificationSession> before
        = previousVerification(*results, *m_session))
        m_points->setPrevious(before->points);
}

void VerificationController::showSessionFields()
{
    if (!m_session)
        return;
    ui->uutModelEdit->setText(m_session->uutModel);
    ui->uutSerialEdit->setText(m_session->uutSerial);
    ui->customerEdit->setText(m_session->customer);
    ui->operatorEdit->setText(m_session->operatorName);
    ui->temperatureEdit->setText(m_session->temperatureC);
    ui->humidityEdit->setText(m_session->humidityPercent);
    ui->tolerancePercentEdit->setText(m_session->tolerancePercent);
    // A digits field left blank at the start comes back as "0", the value it was recorded as.
    ui->toleranceDigitsEdit->setText(QString::number(m_session->toleranceDigits));
    ui->uncertaintyEdit->setText(m_session->uncertaintyPercent);
}

void VerificationController::setSessionFieldsEditable(bool on)
{
    // Read-only in look too: the window's colour behind the text, as a label's.
    QPalette locked;
    locked.setColor(QPalette::Base, m_window->palette().color(QPalette::Window));
    for (QLineEdit *edit : {ui->uutModelEdit, ui->uutSerialEdit, ui->customerEdit, ui->operatorEdit,
                            ui->temperatureEdit, ui->humidityEdit, ui->tolerancePercentEdit,
                            ui->toleranceDigitsEdit, ui->uncertaintyEdit}) {
        // Skips a field already in the wanted state: with `on` false, a read-only field gives true
        // == true. refresh() comes here often, even when just the selection changes, and need not
        // set the palettes again.
        if (edit->isReadOnly() == !on)
            continue;
        edit->setReadOnly(!on);
        // An empty palette takes the field's own colours away, and it has those of its
        // surroundings again.
        edit->setPalette(on ? QPalette() : locked);
        edit->setToolTip(on ? QString()
                            : tr("Kept as the session started: finish or abandon the session to "
                                 "change it."));
    }
}

QString VerificationController::pointText(const PresentedPoint &point) const
{
    const QString nominal = PointsTableModel::nominalText(point.nominal10k);
    if (point.source == PresentedPoint::Entry)
        return tr("The VRC presents %1 (resistance entry).").arg(nominal);
    // The voltage is optional, so a point without one is said to have none rather than 0 V.
    const QString voltage = point.voltageV ? tr("%1 V").arg(*point.voltageV) : tr("no voltage");
    const QString program = tr("program P%1 \"%2\"").arg(point.programSlot).arg(point.programName);
    // Without a position above 0 there is no place to give, and the text below names the point by
    // its program alone.
    if (point.position > 0)
        return tr("Point %1 of %2: %3, %4 (%5).")
            .arg(point.position)
            .arg(point.count)
            .arg(voltage, nominal, program);
    return tr("A point of program P%1 \"%2\": %3, %4.")
        .arg(point.programSlot)
        .arg(point.programName)
        .arg(voltage, nominal);
}

QString VerificationController::waitText() const
{
    QString why;
    // The reference comes first: with no VRC, or the wrong one, the reason is shown instead of
    // advice for an instrument that cannot be used.
    if (!referenceReady(&why))
        return why;
    const InstrumentWait &w = m_wait;
    switch (w.kind) {
    case InstrumentWait::NotWorking:
        return tr("The VRC is not in its working mode: choose a program or the resistance "
                  "entry on its panel (the Manual page).");
    case InstrumentWait::ChooseProgram:
        return tr("Choose a program on the VRC's panel (the Manual page), then press START "
                  "here.");
    case InstrumentWait::ProgramUndefined:
        return tr("Program P%1 is empty: choose another, or write it on the Programming page.")
            .arg(w.programSlot);
    case InstrumentWait::StartAtVoltage:
        // The order of the numbers differs between the two texts: with a voltage the program slot
        // is %2, without one it is %1.
        if (w.voltageV)
            return tr("The VRC waits for START: set the UUT to %1 V, then press START to apply "
                      "the next resistance of P%2.")
                .arg(*w.voltageV)
                .arg(w.programSlot);
        return tr("The VRC waits for START: press START to apply the next resistance of P%1.")
            .arg(w.programSlot);
    case InstrumentWait::Reading:
        if (!m_session || m_session->state != SessionState::Open)
            return tr("Start a session to record the UUT's readings.");
        // Promises START under the same conditions as recordReading() sends it: the box is checked
        // and the point is a program's. Change both together.
        if (ui->advanceCheck->isChecked() && m_presented
            && m_presented->source == PresentedPoint::Program)
            return tr("Type the UUT's reading and press Enter; START follows.");
        return tr("Type the UUT's reading and press Enter.");
    case InstrumentWait::ProgramFinished:
        return tr("Program P%1 is at its END: press START to run it again, or STOP to leave it.")
            .arg(w.programSlot);
    case InstrumentWait::ApplyValue:
        return tr("A value is typed on the VRC but not applied: press START to apply it.");
    case InstrumentWait::TypeValue:
        return tr("Type a resistance on the VRC and press START, or choose a program.");
    case InstrumentWait::Unusable:
        return tr("What the VRC presents cannot be taken as a point: apply a whole number of "
                  "10 kOhm, or run a program.");
    }
    return {};
}

void VerificationController::showPresentedPoint()
{
    QString why;
    const bool usable = referenceReady(&why);
    ui->currentPointLabel->setText(usable && m_presented ? pointText(*m_presented)
                                                         : tr("No point is presented."));
    // When the reference cannot be used, `why` takes the place of the advice, and both keys below
    // are off.
    ui->waitLabel->setText(usable ? waitText() : why);
    // START where it does something: on, to a resistance, or applying a value.
    const InstrumentWait::Kind kind = m_wait.kind;
    const bool programPoint = m_presented && m_presented->source == PresentedPoint::Program;
    // While a reading is awaited, START is on just for a program's point, where it leads to the
    // next resistance. At a resistance entered by hand it stays off until a new value waits to be
    // applied.
    ui->startKeyBtn->setEnabled(usable
                                && (kind == InstrumentWait::StartAtVoltage
                                    || kind == InstrumentWait::ProgramFinished
                                    || kind == InstrumentWait::ApplyValue
                                    || (kind == InstrumentWait::Reading && programPoint)));
    // pressStop() makes the same test again before it sends the key, as the state may have changed
    // since the button was drawn.
    ui->stopKeyBtn->setEnabled(usable && m_wait.stoppable);
}

void VerificationController::showVerdict()
{
    if (!m_session) {
        ui->verdictLabel->clear();
        return;
    }
    // Struck points count in neither number. Of five points, one struck and one of the others
    // outside its limit, the text says 1 of 4.
    int counted = 0;
    int failed = 0;
    for (const VerificationPoint &point : m_session->points) {
        if (point.struck)
            continue;
        ++counted;
        failed += point.pass ? 0 : 1;
    }
    QString text;
    // The verdict comes from the same function that finishSession() asks; the counts above only
    // fill in the text.
    switch (verdict(m_session->points)) {
    case Verdict::NoPoints:
        text = tr("No points yet.");
        break;
    case Verdict::Pass:
        text = tr("Verdict: pass (%n point(s)).", nullptr, counted);
        break;
    case Verdict::Fail:
        text = tr("Verdict: FAIL (%1 of %2 points outside the limit).").arg(failed).arg(counted);
        break;
    }
    // A finished session keeps its verdict behind the word. An abandoned one loses it, because it
    // is never reported as a verification.
    if (m_session->state == SessionState::Finished)
        text = tr("Finished.") + u' ' + text;
    else if (m_session->state == SessionState::Abandoned)
        text = tr("Abandoned.");
    ui->verdictLabel->setText(text);
}

void VerificationController::setHint(Text text, bool warning, HintLasts lasts)
{
    // The function is kept, not its text, so that refresh() can call it again later. What it
    // captures must therefore be held by value or outlive the hint, as this controller does.
    m_hint = std::move(text);
    m_hintLasts = lasts;
    ui->pointHintLabel->setText(m_hint ? m_hint() : QString());
    ui->pointHintLabel->setStyleSheet(warning ? QStringLiteral("color: #c01c1c;") : QString());
}

void VerificationController::setHint(const QString &fixed, bool warning)
{
    // An empty text becomes an empty function, which means no hint and clears the label.
    setHint(fixed.isEmpty() ? Text() : Text([fixed] { return fixed; }), warning);
}

void VerificationController::fitKeys()
{
    // As wide as their words: the reading field keeps the room.
    for (QPushButton *key : {ui->startKeyBtn, ui->stopKeyBtn}) {
        const QFontMetrics metrics = key->fontMetrics();
        // The room beside the words is four average characters: words 40 pixels wide, at 6 pixels
        // a character, give a limit of 40 + 24 = 64.
        key->setMaximumWidth(metrics.horizontalAdvance(key->text())
                             + 4 * metrics.averageCharWidth());
    }
}

// The table gets its model when the page is first of use: a model's headers
// ask for fonts that the first frame does not need.
void VerificationController::attachPointsView()
{
    // Makes the work below happen once. Other methods use the same test to tell whether the page
    // has been of use yet.
    if (ui->pointsView->model() == m_points)
        return;
    fitKeys();
    ui->pointsView->setModel(m_points);
    ui->pointsView->verticalHeader()->hide();
    // The narrow columns as their contents, the rest share the width.
    // Every column as wide as its header and values, never cut; the last
    // takes what is left.
    QHeaderView *header = ui->pointsView->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // Connected after setModel(), which gives the view a new selection model; one fetched earlier
    // would not be the one in use. The strike button follows the selection through this.
    connect(ui->pointsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VerificationController::refresh);
}

// Draws the whole page from the state held and changes none of that state, so it can be called
// after any change. Code that alters m_session or the link must call it, or the buttons and labels
// stay as they were.
void VerificationController::refresh()
{
    // Must come first: the view has no selection model until it has a model, and the strike button
    // below asks for one.
    attachPointsView();
    const bool open = m_session && m_session->state == SessionState::Open;
    setSessionFieldsEditable(!open);
    ui->startSessionBtn->setEnabled(!open);
    ui->finishSessionBtn->setEnabled(open);
    ui->abandonSessionBtn->setEnabled(open);
    ui->readingEdit->setEnabled(open);
    ui->readingUnitBox->setEnabled(open);
    ui->strikePointBtn->setEnabled(open && ui->pointsView->selectionModel()->hasSelection());
    // With a session, even an ended one, the reference is the VRC recorded in it and not the one
    // connected now, which may be another.
    if (m_session) {
        ui->referenceLabel->setText(
            tr("Reference: %1, serial number %2, firmware %3, settings sum %4.")
                .arg(m_session->vrcDesignation)
                .arg(m_session->vrcSerial)
                .arg(m_session->vrcFirmware)
                .arg(m_session->vrcImageSum));
    } else if (m_calibrator && m_calibrator->isConnected() && !m_calibrator->isUpdateMode()) {
        ui->referenceLabel->setText(tr("Reference: %1, serial number %2.")
                                        .arg(deviceTypeText(m_calibrator->deviceType()))
                                        .arg(quint32(m_calibrator->serialNumber())));
    } else {
        ui->referenceLabel->setText(tr("Reference: no VRC connected."));
    }
    showPresentedPoint();
    showVerdict();
    // Called afresh here, so that a hint with changing parts, or one in another language, is up to
    // date.
    ui->pointHintLabel->setText(m_hint ? m_hint() : QString());
}
