#include "app/mainwindow.h"

#include "app/historydialog.h"
#include "app/labdialog.h"
#include "app/qversiondialog.h"
#include "app/resultsserverdialog.h"
#include "app/verificationcontroller.h"
#include "common/applocations.h"
#include "common/prompts.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "device/calibratorsettings.h"
#include "device/devicetype.h"
#include "device/qcalibrator.h"
#include "firmware/qfwupdatedialog.h"
#include "labsync/labsettings.h"
#include "labsync/labsync.h"
#include "panel/modelmanager.h"
#include "panel/qmybutton.h"
#include "panel/qmyscreen.h"
#include "service/serialnumber.h"
#include "ui_mainwindow.h"
#include "verification/resultsstore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabBar>
#include <QTranslator>

bool MainWindow::tabChangeActive = false;
int MainWindow::lastMainTab = 0;

namespace {
constexpr int DeveloperPage = 4;
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_settings(AppLocations::settings())
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    ui->service_widget->hide();
    ui->background->setEnabled(false);
    ui->p1->setChecked(true);
    applyInitialFaces();
    createProgramContainer();
    m_pollClock.start();

    ui->deviceNameText->setValidator(
        new QRegularExpressionValidator(ProgramLimits::namePattern(), this));
    ui->snLineEdit->setValidator(new QRegularExpressionValidator(SerialNumber::pattern(), this));
    ui->tabs->removeTab(DeveloperPage);
    m_verification = new VerificationController(ui, this, m_settings);
    // The tab bar takes the focus when the window opens and would eat the
    // arrow keys; on the panel page they belong to the panel.
    ui->tabs->tabBar()->installEventFilter(this);

    m_labSync = new LabSync(this);
    m_labStatus = new QLabel(this);
    m_labStatus->setObjectName(QStringLiteral("resultsServerStatus"));
    m_labStatus->hide();
    statusBar()->addPermanentWidget(m_labStatus);
    connect(m_labSync, &LabSync::statusChanged, this, [this](const LabSyncStatus &status) {
        m_labStatusText = [this, status] {
            m_labStatus->setText(LabSyncText::line(status));
            m_labStatus->setToolTip(LabSyncText::details(status));
            m_labStatus->setVisible(status.state != LabSyncStatus::State::Off);
        };
        m_labStatusText();
    });
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &message) {
        if (message.isEmpty())
            m_statusText = nullptr; // cleared, or timed out
    });
    connect(m_verification, &VerificationController::sessionEnded, m_labSync,
            &LabSync::entryQueued);

    connect(ui->action_history, &QAction::triggered, this, [this] {
        // Reading makes no database: without one, only the lab's sessions.
        ResultsStore *store = m_verification->existingStore();
        const QString server = LabSettings::connInfo(m_settings);
        if (!store && server.isEmpty()) {
            prompts().information(this, tr("Verification history"),
                                  tr("Nothing is recorded on this computer yet."));
            return;
        }
        HistoryDialog dialog(store, m_language == Russian, this,
                             {ResultsStore::defaultPath(), server});
        dialog.exec();
        // A withdrawal made there waits in the outbox.
        m_labSync->wake();
    });
    connect(ui->action_resultsServer, &QAction::triggered, this, [this] {
        ResultsServerDialog dialog(m_settings, this);
        if (dialog.exec() == QDialog::Accepted)
            configureLabSync();
    });
    connect(ui->action_laboratory, &QAction::triggered, this, [this] {
        LabDialog dialog(m_settings, this);
        dialog.exec();
    });
    connect(ui->fwUpdateOpenAction, &QAction::triggered, this,
            &MainWindow::onUpdateDialogAction_triggered);
    connect(ui->action_10, &QAction::triggered, this, &MainWindow::onLangRus_triggered);
    connect(ui->actionEnglish, &QAction::triggered, this, &MainWindow::onLangEng_triggered);
    connectOptionMenus();

    // setupUi has applied the form's texts; setTranslator applies the language.
    m_language
        = m_settings.value(QString::fromLatin1(SettingsKeys::Language), int(Russian)).toInt();
}

MainWindow::~MainWindow()
{
    m_connectTimer.stop();
    m_pollTimer.stop();
    for (; m_waitCursors > 0; --m_waitCursors)
        QGuiApplication::restoreOverrideCursor();
    delete m_poller;
    delete ui;
}

QVersionDialog *MainWindow::versionDialog() const
{
    // Const for its callers; the window itself is never const.
    auto *self = const_cast<MainWindow *>(this);
    if (!m_versionDialog)
        self->m_versionDialog = new QVersionDialog(self);
    return m_versionDialog;
}

QFWUpdateDialog *MainWindow::firmwareDialog() const
{
    auto *self = const_cast<MainWindow *>(this);
    if (!m_fwUpdateDialog) {
        self->m_fwUpdateDialog = new QFWUpdateDialog(self);
        // Made later than the window's own connections, so its slots run after them.
        if (m_calibrator)
            m_fwUpdateDialog->setCalibrator(m_calibrator);
    }
    return m_fwUpdateDialog;
}

std::array<QMyButton *, Faces::KeyCount> MainWindow::panelKeys() const
{
    using namespace Faces;
    std::array<QMyButton *, KeyCount> keys {};
    keys[KeyM] = ui->btn_m;
    keys[KeyG] = ui->btn_g;
    keys[KeyT] = ui->btn_t;
    keys[KeyShift] = ui->btn_shift;
    keys[KeyStart] = ui->btn_start;
    keys[Key1] = ui->btn_1;
    keys[Key2] = ui->btn_2;
    keys[Key3] = ui->btn_3;
    keys[Key4] = ui->btn_4;
    keys[Key5] = ui->btn_5;
    keys[Key6] = ui->btn_6;
    keys[Key7] = ui->btn_7;
    keys[Key8] = ui->btn_8;
    keys[Key9] = ui->btn_9;
    keys[Key0] = ui->btn_0;
    keys[KeyComma] = ui->btn_comma;
    return keys;
}

void MainWindow::setCalibrator(QCalibrator *calibrator)
{
    m_calibrator = calibrator;
    connect(calibrator, &QCalibrator::connected, this, &MainWindow::onCalibratorConnected);
    connect(calibrator, &QCalibrator::disconnected, this, &MainWindow::onCalibratorDisconnected);
    for (QMyButton *key : panelKeys())
        connect(key, &QMyButton::buttonClicked, calibrator, &QCalibrator::sendButtonPress);

    connect(&m_connectTimer, &QTimer::timeout, calibrator, &QCalibrator::connect);
    connect(&m_connectTimer, &QTimer::timeout, this, &MainWindow::updateAccessHint);
    m_connectTimer.start(ConnectIntervalMs);

    connect(&m_pollTimer, &QTimer::timeout, this, &MainWindow::pollStatus);
    for (QMyButton *key : panelKeys())
        connect(key, &QMyButton::buttonClicked, this, &MainWindow::notePanelActivity);
    connect(calibrator, &QCalibrator::imageTransferStarted, this,
            &MainWindow::onImageTransferStarted);
    connect(calibrator, &QCalibrator::imageTransferFinished, this,
            &MainWindow::onImageTransferFinished);
    m_verification->setCalibrator(calibrator);
    m_verification->setStatusSource(
        [this]() -> const unsigned char * { return m_poller ? m_poller->lastReport() : nullptr; });
    if (calibrator->isConnected())
        startPolling();
    // After the window's own connections, so that its slots run first. The
    // dialog is otherwise made on first use (firmwareDialog()).
    if (m_fwUpdateDialog)
        m_fwUpdateDialog->setCalibrator(calibrator);
}

ModelManager *MainWindow::statusPoller() const
{
    // Const for its callers; the window itself is never const.
    if (!m_poller && m_calibrator)
        const_cast<MainWindow *>(this)->createStatusPoller();
    return m_poller;
}

// Nothing of it shows before the instrument connects.
void MainWindow::createStatusPoller()
{
    PanelWidgets widgets;
    widgets.screen = ui->screen;
    widgets.keys = panelKeys();
    widgets.background = ui->background;
    widgets.keyColumn = ui->verticalLayout;
    m_poller = new ModelManager(widgets, m_calibrator);
    connect(m_poller, &ModelManager::displayChanged, this, &MainWindow::notePanelActivity);
    connect(m_poller, &ModelManager::displayChanged, m_verification,
            &VerificationController::onStatusChanged);
    connect(m_poller, &ModelManager::setProgrammMode, this, &MainWindow::onSetProgrammMode);
}

void MainWindow::startPolling()
{
    m_pollTimer.start(PollIntervalMs);
    notePanelActivity();
}

void MainWindow::pollStatus()
{
    statusPoller()->run();
    const int interval = m_pollCadence.intervalAt(m_pollClock.elapsed());
    // setInterval restarts the timer: only on a change of cadence.
    if (m_pollTimer.isActive() && m_pollTimer.interval() != interval)
        m_pollTimer.setInterval(interval);
}

void MainWindow::notePanelActivity()
{
    m_pollCadence.noteActivity(m_pollClock.elapsed());
    if (m_pollTimer.isActive() && m_pollTimer.interval() != PollIntervalMs)
        m_pollTimer.start(PollIntervalMs);
}

// Reads and writes of the image block the window for about a second.
void MainWindow::onImageTransferStarted()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_waitCursors;
}

void MainWindow::onImageTransferFinished()
{
    // Never one that someone else set.
    if (m_waitCursors == 0)
        return;
    --m_waitCursors;
    QGuiApplication::restoreOverrideCursor();
}

void MainWindow::setTranslator(QTranslator *translator)
{
    m_translator = translator;
    QCoreApplication::installTranslator(translator);
    if (m_language == Russian)
        onLangRus_triggered();
    else
        onLangEng_triggered();
}

void MainWindow::setAccessCheck(std::function<int()> inaccessibleCount)
{
    m_inaccessibleCount = std::move(inaccessibleCount);
    updateAccessHint();
}

void MainWindow::updateAccessHint()
{
    const bool blocked = !m_calibratorConnected && m_inaccessibleCount && m_inaccessibleCount() > 0;
    if (blocked) {
        showStatus([] {
            return tr("A VRC seems to be attached but cannot be opened: this user may lack the "
                      "permission. See \"Device permissions\" in the README.");
        });
    } else if (m_accessHintShown) {
        // Only its own message: the bar may be telling something else.
        statusBar()->clearMessage();
    }
    m_accessHintShown = blocked;
}

void MainWindow::showStatus(std::function<QString()> text)
{
    statusBar()->showMessage(text());
    m_statusText = std::move(text);
}

void MainWindow::verifyFirmwareUpdate()
{
    // Without the dialog no transfer ran.
    if (!m_fwUpdateDialog)
        return;
    const std::optional<std::uint32_t> expected = m_fwUpdateDialog->takeVersionToVerify();
    if (!expected)
        return;
    const auto running = std::uint32_t(m_calibrator->firmwareVersion());
    if (running == *expected) {
        showStatus([running] { return tr("Firmware %1 is running").arg(versionText(running)); });
        return;
    }
    prompts().warning(this, tr("Firmware update"),
                      tr("The VRC is running firmware %1, not %2 from the update file: it may "
                         "have rejected the update. Check the file and update again.")
                          .arg(versionText(running), versionText(*expected)));
}

void MainWindow::setDeviceControlsEnabled(bool on)
{
    const std::initializer_list<QWidget *> controls {ui->background, ui->pushButton,
                                                     ui->eraseProgBtn, ui->readProgBtn};
    for (QWidget *w : controls)
        w->setEnabled(on);
    ui->menu_4->setEnabled(on);
    ui->menu_6->setEnabled(on);
    ui->fwUpdateOpenAction->setEnabled(on);
    // An instrument in its update mode has sent no settings and takes none.
    const bool serviceWrites = on && !m_calibrator->isUpdateMode();
    for (QWidget *w : {ui->saveCoeffs, ui->doCalibrate, ui->saveSNbtn, ui->saveType_btn})
        w->setEnabled(serviceWrites);
    ui->action_backupSettings->setEnabled(serviceWrites);
}

void MainWindow::onCalibratorConnected()
{
    setDeviceControlsEnabled(true);
    m_verification->onConnected();
    if (ui->tabs->currentIndex() == ProgrammingPage)
        ui->menu_prg->setEnabled(true);
    Faces::apply(panelKeys(), Faces::rangeFaces(m_calibrator->deviceType()), "ModelManager");
    m_calibratorConnected = true;
    showServiceFields();
    syncOptionMenus();
    updateRestoreAction();
    updateAccessHint();
    // Whatever page is shown, the instrument starts in manual mode.
    m_calibrator->setTuningMode(0);
    if (!m_calibrator->isUpdateMode())
        verifyFirmwareUpdate();
    else
        showStatus([] {
            return tr("The VRC is in its firmware update mode: its settings, backups and "
                      "service functions are unavailable until it runs its firmware again.");
        });
    startPolling();
    // The dialog offers itself to an instrument waiting in its update mode;
    // made now, it missed the signal, which reaches it after these slots.
    if (!m_fwUpdateDialog && m_calibrator->isUpdateMode())
        firmwareDialog()->onCalibratorConnected();
}

void MainWindow::onCalibratorDisconnected()
{
    setDeviceControlsEnabled(false);
    m_pollTimer.stop();
    const QString none = QStringLiteral("-");
    if (m_versionDialog)
        m_versionDialog->setInfo(none, none, none);
    m_calibratorConnected = false;
    updateRestoreAction();
    // What the bar said was about the instrument that has gone.
    statusBar()->clearMessage();
    m_accessHintShown = false;
    m_verification->onDisconnected();
}

void MainWindow::onTabChanged(int index)
{
    if (tabChangeActive)
        return;
    tabChangeActive = true;
    switch (index) {
    case ManualPage:
    case TuningPage: {
        // The front panel moves under the tab the user picked; the empty page
        // takes the other place.
        ui->menu_prg->setEnabled(false);
        ui->tabs->hide();
        lastMainTab = index;
        ui->tabs->removeTab(0);
        ui->tabs->removeTab(0);
        QWidget *first = index == ManualPage ? ui->tab_1 : ui->tab_5;
        QWidget *second = index == ManualPage ? ui->tab_5 : ui->tab_1;
        ui->tabs->insertTab(0, first, tr("Manual"));
        ui->tabs->insertTab(1, second, tr("Tuning"));
        if (m_calibrator)
            m_calibrator->setTuningMode(index);
        if (m_poller)
            m_poller->forceRefresh();
        notePanelActivity(); // the redraw comes with the next poll
        ui->tabs->setCurrentIndex(index);
        ui->tabs->show();
        setFocus(Qt::OtherFocusReason);
        break;
    }
    case ProgrammingPage:
        if (m_voltageGroups.isEmpty())
            addVoltage();
        ui->menu_prg->setEnabled(m_calibratorConnected);
        lastMainTab = ProgrammingPage;
        break;
    case VerificationPage:
        // No mode command: the instrument stays where the operator put it.
        ui->menu_prg->setEnabled(false);
        lastMainTab = VerificationPage;
        m_verification->refresh();
        break;
    case ServicePage:
        ui->menu_prg->setEnabled(false);
        coefficientRows(); // before the page can show
        // Refused: back to the page before, which passes through the guard
        // above and so sends no mode command.
        if (!unlockService())
            ui->tabs->setCurrentIndex(lastMainTab);
        break;
    default:
        break;
    }
    tabChangeActive = false;
}

void MainWindow::on_action_exit_triggered()
{
    if (mayQuit())
        QCoreApplication::exit(0);
}

void MainWindow::onUpdateDialogAction_triggered()
{
    QFWUpdateDialog *dialog = firmwareDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

bool MainWindow::mayQuit()
{
    if (!m_fwUpdateDialog || !m_fwUpdateDialog->isTransferring())
        return true;
    if (!prompts().confirm(this, tr("Firmware update"),
                           tr("A firmware update is running. Stopping it leaves the VRC in its "
                              "update mode until it is updated again. Quit anyway?")))
        return false;
    m_fwUpdateDialog->stopTransfer();
    return true;
}

void MainWindow::configureLabSync()
{
    // The pusher opens the bench's database itself, once there is one.
    const QString server = LabSettings::connInfo(m_settings);
    m_labSync->configure(server.isEmpty() ? QString() : ResultsStore::defaultPath(), server);
}

bool MainWindow::event(QEvent *event)
{
    // A session left open by an earlier run is offered once the window is on
    // screen, not before its first frame.
    if (event->type() == QEvent::Paint && !m_firstPaintSeen) {
        m_firstPaintSeen = true;
        QTimer::singleShot(0, m_verification, &VerificationController::offerOpenSession);
        QTimer::singleShot(0, this, &MainWindow::configureLabSync);
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!mayQuit()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::onLangRus_triggered()
{
    applyLanguage(Russian);
}

void MainWindow::onLangEng_triggered()
{
    applyLanguage(English);
}

// Qt's own texts (the buttons of message boxes, the file dialogs) follow the
// language too; English is Qt's own.
void MainWindow::applyQtCatalogue(Language language)
{
    if (!m_qtTranslator)
        m_qtTranslator = std::make_unique<QTranslator>();
    if (language == Russian
        && m_qtTranslator->load(QStringLiteral("qtbase_ru"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator.get());
    else
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

void MainWindow::applyLanguage(Language language)
{
    ui->action_10->setChecked(language == Russian);
    ui->actionEnglish->setChecked(language == English);
    if (m_translator) {
        (void)m_translator->load(language == Russian ? QStringLiteral(":/Lang/QX_Panel_ru.qm")
                                                     : QStringLiteral(":/Lang/QX_Panel_en.qm"));
        applyQtCatalogue(language);
    }
    // Dates and times follow the interface's language, not the system's; the
    // system's own conventions where it speaks the same language.
    const QLocale::Language spoken = language == Russian ? QLocale::Russian : QLocale::English;
    QLocale::setDefault(QLocale::system().language() == spoken ? QLocale::system()
                                                               : QLocale(spoken));
    retranslateFaces();
    emit setResAddToolTip(tr("To add additional tested resistance in the program."));
    emit setResRemoveToolTip(tr("To remove the given resistance from the program."));
    // The form's texts include the serial field's "0"; keep what it shows.
    const QString serial = ui->snLineEdit->text();
    ui->retranslateUi(this);
    ui->snLineEdit->setText(serial);
    m_verification->retranslate();
    if (m_statusText)
        statusBar()->showMessage(m_statusText());
    if (m_labStatusText)
        m_labStatusText();
    // The form names the pages, but the first two tabs are named by their
    // place: the front panel moves between them.
    ui->tabs->setTabText(ManualPage, tr("Manual"));
    ui->tabs->setTabText(TuningPage, tr("Tuning"));
    if (m_fwUpdateDialog)
        m_fwUpdateDialog->retranslate();
    if (m_poller)
        m_poller->forceRefresh();
    notePanelActivity();
    m_language = language;
    emit langCange(language);
    // Read as the constructor reads it; each write syncs the file to disk, so
    // none at a start that applies the stored language.
    const QString key = QString::fromLatin1(SettingsKeys::Language);
    QString reason;
    if (m_settings.value(key, int(Russian)).toInt() != language
        && !SettingsStore::write(m_settings, {{key, int(language)}}, &reason))
        prompts().warning(this, tr("Error"),
                          tr("The language choice could not be saved in %1: %2")
                              .arg(QDir::toNativeSeparators(m_settings.fileName()), reason));
}
