#pragma once

#include "app/pollcadence.h"
#include "device/calibratorsettings.h"
#include "panel/faces.h"
#include "programs/programlimits.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ModelManager;
class QCalibrator;
class QFWUpdateDialog;
class QMyButton;
class QRadioButton;
class QREditor;
class QTranslator;
class QUEditor;
class QVBoxLayout;
class QVersionDialog;
class LabSync;
class QLabel;
class VerificationController;
struct TestProgram;

namespace Ui {
class MainWindow;
}

// The program's one window: the front panel, the programming and service
// pages, the menus, and the timers that drive the device link and the panel.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Language { Russian = 0, English = 1 };
    enum Page {
        ManualPage = 0,
        TuningPage = 1,
        ProgrammingPage = 2,
        ServicePage = 3,
        VerificationPage = 4
    };
    static constexpr int ConnectIntervalMs = 1500;
    // The status poll's interval while things happen on the panel, and after.
    static constexpr int PollIntervalMs = PollCadence::BusyIntervalMs;
    static constexpr int IdlePollIntervalMs = PollCadence::IdleIntervalMs;
    static constexpr int ScrollDelayMs = 50;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void setCalibrator(QCalibrator *calibrator);
    void setTranslator(QTranslator *translator);
    // Tells how many instrument interfaces exist that cannot be opened, so
    // the window can say why nothing connects.
    void setAccessCheck(std::function<int()> inaccessibleCount);

    Ui::MainWindow *form() const { return ui; }
    // Made on first use once there is a calibrator, so not before the first frame.
    ModelManager *statusPoller() const;
    // Runs only while the instrument is connected.
    const QTimer &pollTimer() const { return m_pollTimer; }
    bool isCalibratorConnected() const { return m_calibratorConnected; }
    int language() const { return m_language; }
    // The sixteen keys, in the order of Faces::Key.
    std::array<QMyButton *, Faces::KeyCount> panelKeys() const;

    // One test voltage of the edited program: its line and its resistance rows.
    struct VoltageGroup
    {
        QUEditor *line;
        QList<QREditor *> rows;
    };
    static constexpr int MaxVoltageGroups = ProgramLimits::MaxVoltages;
    static constexpr int MaxRows = ProgramLimits::MaxResistances;
    const QList<VoltageGroup> &voltageGroups() const { return m_voltageGroups; }
    // The edited program as it would be stored.
    TestProgram editedProgram() const;
    bool checkProgram();
    int selectedSlot() const;
    bool isProgramRunning();
    void showProgramFromImage(int slot);
    // Replaces the edited program; the name field keeps its text unless `withName`.
    void showProgram(const TestProgram &program, bool withName);

    // The 29 calibration coefficient rows, R1 to R29. These and the dialogs
    // are built on first use, the first frame being quicker without them.
    const QList<QREditor *> &coefficientRows() const;
    QVersionDialog *versionDialog() const;
    QFWUpdateDialog *firmwareDialog() const;
    // Whether the service password was accepted in this run.
    static bool isServiceUnlocked() { return serviceUnlocked; }
    VerificationController *verification() const { return m_verification; }
    // Pushes the results to the lab's server; started after the first frame.
    LabSync *labSync() const { return m_labSync; }
    // (Re)starts pushing as the settings say.
    void configureLabSync();

signals:
    void setResAddToolTip(const QString &text);
    void setResRemoveToolTip(const QString &text);
    void langCange(int language);
    void keyReleased();

public slots:
    void onCalibratorConnected();
    void onCalibratorDisconnected();
    void onTabChanged(int index);
    void onSetProgrammMode(bool on);
    void onLangRus_triggered();
    void onLangEng_triggered();
    void on_action_exit_triggered();
    void onUpdateDialogAction_triggered();

    // The program editor.
    bool addVoltage(int voltage);
    void addVoltage();
    void removeVoltage(QUEditor *u);
    void addResistance(QREditor *r, int value10k);
    void addResistance(QREditor *r);
    void removeResistance(QREditor *r);
    void clearProgram();
    void clearProgBtn_clicked();
    void onVoltageChanged(const QString &text);
    void updateScrollBar(QWidget *widget);
    void updateScrollBar_timer();

    // Program storage: the instrument's slots and program files.
    void saveSettingsCalibrator();
    void loadProgramFromCalibrator();
    void eraseProgramFromCalibrator();
    void saveSettingsFile();
    void openSettingsFile();
    void on_action_open_triggered();
    void on_action_save_triggered();
    void on_action_p1_triggered();
    void on_action_p2_triggered();
    void on_action_p3_triggered();
    void on_action_p4_triggered();
    void on_action_p5_triggered();
    void on_action_p6_triggered();
    void on_action_p7_triggered();
    void on_action_p8_triggered();
    void on_action_p9_triggered();
    void on_action_p10_triggered();

    // The Settings and Help menus.
    void onKeyLockOn_triggered();
    void onKeyLockOff_triggered();
    void onSleepOff_triggered();
    void onSleep10_triggered();
    void onSleep30_triggered();
    void onSleep60_triggered();
    void syncOptionMenus();
    void on_action_showVersion_triggered();
    void on_action_help_triggered();

    // The Service page and the settings backups.
    void on_saveSNbtn_clicked();
    void on_saveType_btn_clicked();
    void on_saveCoeffs_clicked();
    void on_resetCoeffs_clicked();
    void on_doCalibrate_clicked();
    void on_action_backupSettings_triggered();
    void on_action_restoreSettings_triggered();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyInitialFaces();
    void retranslateFaces();
    void applyLanguage(Language language);
    void applyQtCatalogue(Language language);
    void setDeviceControlsEnabled(bool on);
    void createStatusPoller();
    void startPolling();
    void pollStatus();
    // A key press, a changed display or a connection: poll quickly for a while.
    void notePanelActivity();
    void onImageTransferStarted();
    void onImageTransferFinished();
    void updateAccessHint();
    // A message of the status bar, made again when the language changes.
    void showStatus(std::function<QString()> text);
    // After a firmware transfer, whether the instrument came back running the
    // version of the file.
    void verifyFirmwareUpdate();
    // False when a firmware transfer runs and the user chose not to stop it.
    bool mayQuit();
    void createProgramContainer();
    void discard(QWidget *editor);
    QREditor *newRow();
    void connectRow(QREditor *row);
    int groupOfRow(const QREditor *row) const;
    void enableAddVoltageAfterLoading();
    // One message for everything a load left out or changed.
    QString fitNotesText(const ProgramLimits::FitNotes &notes) const;
    void saveToSlot(int slot);
    std::array<QRadioButton *, ImageLayout::ProgramSlots> slotButtons() const;
    void connectOptionMenus();
    void chooseSleep(QAction *chosen, int minutes);
    void createCoefficientRows();
    bool unlockService();
    void updateRestoreAction();
    void showServiceFields();
    void applyDefaultCoefficients(int typeCode);
    // The rows' values as the image holds them; a value it cannot hold is
    // refused with a warning naming its row.
    std::optional<QList<quint32>> coefficientValues();
    void saveDeviceType();
    // Keeps the image as it stands before a service write changes it; false,
    // after telling the user, when that backup could not be written.
    bool backUpBeforeServiceWrite();
    static QString identityText(const unsigned char *image);

    int m_language = Russian;
    QSettings m_settings;
    Ui::MainWindow *ui;
    QCalibrator *m_calibrator = nullptr;
    QTimer m_connectTimer;
    QTimer m_pollTimer;
    PollCadence m_pollCadence;
    QElapsedTimer m_pollClock;
    int m_waitCursors = 0; // override cursors this window set and has not restored
    QTimer m_scrollTimer;
    bool m_calibratorConnected = false;
    ModelManager *m_poller = nullptr;
    QTranslator *m_translator = nullptr;
    std::unique_ptr<QTranslator> m_qtTranslator; // Qt's own catalogue for the language
    std::function<int()> m_inaccessibleCount;
    QList<VoltageGroup> m_voltageGroups;
    QWidget *m_programContainer = nullptr;
    QVBoxLayout *m_programLayout = nullptr;
    QWidget *m_scrollTarget = nullptr;
    QList<QREditor *> m_coefficientRows;
    QVersionDialog *m_versionDialog = nullptr;
    QFWUpdateDialog *m_fwUpdateDialog = nullptr;
    bool m_accessHintShown = false;
    VerificationController *m_verification = nullptr;
    LabSync *m_labSync = nullptr;
    QLabel *m_labStatus = nullptr;
    std::function<void()> m_labStatusText;
    std::function<QString()> m_statusText;
    bool m_firstPaintSeen = false;

    // Guards the tab handler against the tab changes it makes itself.
    static bool tabChangeActive;
    static int lastMainTab;
    static bool serviceUnlocked;
};
