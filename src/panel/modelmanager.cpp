#include "panel/modelmanager.h"

#include <algorithm>

#include "common/prompts.h"
#include "common/savefile.h"
#include "device/calibratorsettings.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "panel/displayformat.h"
#include "panel/measureresultsmodel.h"
#include "panel/qmybutton.h"
#include "panel/qmypanel.h"
#include "panel/qmyscreen.h"
#include "panel/qmytableview.h"
#include "panel/screencontent.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QtEndian>

namespace St = Protocol::Status;
using namespace Faces;

namespace {

// The keys that the recorded-values panel replaces.
constexpr Key NumericKeys[]
    = {Key1, Key3, Key7, Key2, Key4, Key5, Key6, Key8, Key9, KeyComma, Key0};

quint32 displayNumberOf(const unsigned char *report)
{
    return qFromLittleEndian<quint32>(report + St::DisplayNumber);
}

// The screen's setters only store, so their order does not matter; empty
// fields keep what the screen showed.
void showContent(QMyScreen *screen, const ScreenContent &c)
{
    if (c.lines)
        screen->setLines(c.lines->at(0), c.lines->at(1), c.lines->at(2));
    if (c.valueText)
        screen->setValueText(*c.valueText);
    if (c.unit)
        screen->setUnit(*c.unit);
    screen->setAlert(c.alert);
    if (c.view)
        screen->setView(*c.view);
}

} // namespace

ModelManager::ModelManager(const PanelWidgets &widgets, QCalibrator *calibrator)
    : m_widgets(widgets)
    , m_calibrator(calibrator)
    , m_results(new MeasureResultsModel)
    , m_panel(new QMyPanel(widgets.background))
{
    m_panel->hide();
    m_panel->table()->setModel(m_results);
    // The panel lies over the numeric keys, which keep their place while
    // hidden, so that no other key moves when the recording page comes up.
    for (Key k : NumericKeys) {
        QSizePolicy policy = key(k)->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        key(k)->setSizePolicy(policy);
    }
    if (m_widgets.background)
        m_widgets.background->installEventFilter(this);
    // A new connection starts a new run of failed polls. Queued: the link may
    // drop inside a poll, which still counts its failure.
    connect(
        calibrator, &QCalibrator::disconnected, this, [this] { m_failedPolls = 0; },
        Qt::QueuedConnection);
    connect(m_panel->table(), &QMyTableView::deleteRow, this, &ModelManager::onDeleteRow);
    connect(m_panel->clearButton(), &QMyButton::buttonClicked, this, &ModelManager::onClearValues);
    connect(m_panel->exportButton(), &QMyButton::buttonClicked, this,
            &ModelManager::onExportValues);
}

ModelManager::~ModelManager()
{
    // The panel belongs to the form's widget tree; the model is ours.
    m_panel->table()->setModel(nullptr);
    delete m_results;
}

void ModelManager::run()
{
    if (!m_calibrator->isConnected()) {
        m_failedPolls = 0; // a new connection starts a new run
        return;
    }
    unsigned char report[Protocol::StatusLength]; // readStatus() clears what it sums
    if (!m_calibrator->readStatus(report)) {
        if (++m_failedPolls >= FailuresBeforeReset)
            applyFaces(defaultRangeFaces());
        return;
    }
    // Any change of the compared bytes, not of their sum: a program step
    // whose bytes change in ways that cancel out in the sum is a new screen,
    // and a new point to record against.
    if (!m_hasReport || m_refreshPending
        || !std::equal(report, report + St::ComparedBytes, m_lastReport.begin())) {
        std::copy(std::begin(report), std::end(report), m_lastReport.begin());
        m_hasReport = true;
        m_refreshPending = false;
        updateDisplay(report, m_calibrator->settingsImage());
        emit displayChanged();
    }
    m_failedPolls = 0;
}

void ModelManager::updateDisplay(const unsigned char *report, const unsigned char *settings)
{
    emit setProgrammMode(false);
    switch (report[St::Mode]) {
    case St::IdleMode:
    case St::SleepMode:
    case St::DirectLockMode:
    case St::LogoMode:
        applyFaces(digitFaces());
        break;
    case St::WorkingMode:
        showPage(report, settings);
        break;
    default: // ready for update and unknown modes keep the key faces
        break;
    }
    showContent(m_widgets.screen, screenContent(report, settings));
    m_widgets.screen->updateChanged();
}

void ModelManager::showPage(const unsigned char *report, const unsigned char *settings)
{
    const int page = report[St::Page];
    if (page == 0) {
        leaveRecordPage();
        applyFaces(digitFaces());
        applyFaces(rangeFaces(qint32(imageU32(settings, ImageLayout::DeviceType))));
        showEntry(report);
    } else if (page <= 4) {
        leaveRecordPage();
        applyFaces(adjustFaces());
        applyFaces(programPageFaces(page));
        showProgram(report);
    } else if (page == St::RecordPage) {
        for (Key k : NumericKeys)
            key(k)->hide();
        if (m_panel->isHidden()) {
            coverKeyColumn();
            m_panel->show();
        }
        showEntry(report);
        applyFaces(recordingFaces());
        setTranslatedFace(m_panel->clearButton(), 0, QT_TR_NOOP(":/images/clear_ru.png"),
                          "ModelManager");
        setTranslatedFace(m_panel->exportButton(), 0, QT_TR_NOOP(":/images/export_ru.png"),
                          "ModelManager");
        if (!m_saveConnected) {
            connect(key(KeyStart), &QMyButton::buttonClicked, this, &ModelManager::onSaveValue);
            m_saveConnected = true;
        }
        m_pendingValue = recordedValue(displayNumberOf(report), report[St::UnitCode]);
    }
}

void ModelManager::coverKeyColumn()
{
    if (m_widgets.keyColumn)
        m_panel->setGeometry(m_widgets.keyColumn->geometry());
    m_panel->raise();
}

bool ModelManager::eventFilter(QObject *watched, QEvent *event)
{
    // The layout has placed the keys anew by the time the filter sees this.
    if (watched == m_widgets.background && event->type() == QEvent::Resize && m_panel->isVisible())
        coverKeyColumn();
    return QObject::eventFilter(watched, event);
}

void ModelManager::leaveRecordPage()
{
    // Every update of another page comes here; most find nothing to undo.
    if (m_panel->isHidden() && !m_saveConnected)
        return;
    m_panel->hide();
    for (Key k : NumericKeys)
        key(k)->show();
    disconnect(key(KeyStart), &QMyButton::buttonClicked, this, &ModelManager::onSaveValue);
    m_saveConnected = false;
}

void ModelManager::showEntry(const unsigned char *report)
{
    const unsigned char flags = report[St::EntryFlags];
    if (displayNumberPresent(displayNumberOf(report))) {
        setFace(KeyShift, 1, ":/images/delete.png");
        if (flags & St::StartOfferedFlag)
            setFace(KeyStart, 10, QT_TR_NOOP(":/images/start_ru.png"));
    } else if (!(flags & St::AlertFlag)) {
        setFace(KeyShift, 1, ":/images/shift.png");
    }
}

void ModelManager::showProgram(const unsigned char *report)
{
    const int slot = report[St::ProgramSlot];
    if (slot != 0) {
        setFace(KeyStart, 10, QT_TR_NOOP(":/images/start_ru.png"));
        setFace(Key0, 2, QT_TR_NOOP(":/images/0_ru.png"));
    } else {
        setFace(KeyShift, 1, ":/images/shift.png");
        setFace(Key0, 2, ":/images/na.png");
    }
}

void ModelManager::applyFaces(const FaceSet &faces)
{
    Faces::apply(m_widgets.keys, faces, "ModelManager");
}

void ModelManager::setFace(Key k, int code, const char *image)
{
    setTranslatedFace(key(k), code, image, "ModelManager");
}

void ModelManager::focusBackground()
{
    if (m_widgets.background)
        m_widgets.background->setFocus(Qt::OtherFocusReason);
}

void ModelManager::onSaveValue(int)
{
    // A unit the instrument did not define has no factor: nothing to record.
    if (!m_pendingValue)
        return;
    m_results->appendValue(*m_pendingValue);
    m_panel->table()->setCurrentIndex(m_results->index(m_results->rowCount() - 1, 0));
    focusBackground();
    m_panel->update();
}

void ModelManager::onDeleteRow(int row)
{
    m_results->removeValue(row);
    focusBackground();
}

void ModelManager::onClearValues(int)
{
    if (prompts().question(nullptr, tr("Clear"), tr("Clear all recorded values?")))
        m_results->clearValues();
    focusBackground();
}

void ModelManager::onExportValues(int)
{
    QString path = prompts().saveFileName(nullptr, tr("Save values"), tr("Excel CSV (*.csv)"));
    if (path.isEmpty())
        return;
    path = withDefaultSuffix(path, QStringLiteral("csv"));
    QString reason;
    if (!writeCsvFile(path, m_results->values(), &reason))
        prompts().warning(
            nullptr, tr("Error"),
            tr("The values could not be saved to %1.").arg(QDir::toNativeSeparators(path)) + u'\n'
                + reason);
}
