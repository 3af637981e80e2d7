#include "screenshots.h"

#include "app/pointstablemodel.h"
#include "app/verificationcontroller.h"
#include "common/prompts.h"
#include "common/settingskeys.h"
#include "device/qcalibrator.h"
#include "firmware/qfwupdatedialog.h"
#include "panel/modelmanager.h"
#include "panel/qmybutton.h"
#include "panel/qmypanel.h"
#include "panel/qmyscreen.h"
#include "panel/qmytableview.h"
#include "service/servicepassword.h"
#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"
#include "ui_fwupdate.h"
#include "ui_mainwindow.h"
#include "verification/resultsstore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QTabWidget>
#include <QTranslator>

#include <chrono>

using namespace Faces;

namespace {

// Only used inside the tool's own settings folder.
const QString ServicePasswordForShots = QStringLiteral("HELPGEN123");

// Answers the window's dialogs without a screen. A message box means the
// scene went wrong, so its text is reported.
class Answers : public Prompts
{
public:
    explicit Answers(QString firmwareFile)
        : m_firmwareFile(std::move(firmwareFile))
    {
    }
    QStringList messages;

    void information(QWidget *, const QString &title, const QString &text) override
    {
        note(title, text);
    }
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        note(title, text);
    }
    void critical(QWidget *, const QString &title, const QString &text) override
    {
        note(title, text);
    }
    bool question(QWidget *, const QString &title, const QString &text) override
    {
        note(title, text);
        return false;
    }
    bool confirm(QWidget *, const QString &title, const QString &text) override
    {
        note(title, text);
        return false;
    }
    QString openFileName(QWidget *, const QString &, const QString &) override
    {
        return m_firmwareFile;
    }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    bool password(QWidget *, const QString &, const QString &, QString *entry) override
    {
        *entry = ServicePasswordForShots;
        return true;
    }

private:
    void note(const QString &title, const QString &text) { messages.append(title + ": " + text); }
    QString m_firmwareFile;
};

// One window on a fresh simulated instrument of type VRC-R1, connected and
// past its start-up logo. The clock is driven here, so every run shows the
// same moment.
struct Scene
{
    explicit Scene(MainWindow::Language language)
        : instrument(&clock, 1)
    {
        LinkPauses pauses;
        pauses.wait = [this](std::chrono::milliseconds d) {
            clock.advance(d.count());
        };
        pauses.now = [this] {
            return std::chrono::milliseconds(clock.nowMs());
        };
        link.setPauses(pauses);
        window.setCalibrator(&link);
        window.setTranslator(&translator);
        if (language == MainWindow::Russian)
            window.onLangRus_triggered();
        else
            window.onLangEng_triggered();
        window.show();
        instrument.skipStartUp();
        transport.plug(&instrument);
        link.connect();
        settle();
    }

    bool isConnected() const { return window.isCalibratorConnected(); }

    // A click on a panel key, and the poll that shows its effect.
    void press(Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            QMyButton *button = window.panelKeys()[key];
            button->simulateButtonPress();
            button->simulateButtonRelease();
            settle();
        }
    }

    void settle()
    {
        window.statusPoller()->run();
        QApplication::processEvents();
    }

    QImage grab(QWidget *widget)
    {
        settle();
        // No text cursor blinking in a field of the picture.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        return widget->grab().toImage();
    }

    ManualClock clock;
    VirtualInstrument instrument;
    SimulatedTransport transport {&clock};
    QCalibrator link {&transport};
    QTranslator translator;
    MainWindow window {nullptr};
};

// What a scene shows, or why it does not show what the guide says.
struct Shot
{
    QImage image;
    QString problem;
};

Shot check(Scene &scene, QWidget *widget, bool asExpected, const char *expected)
{
    if (!asExpected)
        return {QImage(), QString::fromLatin1(expected)};
    return {scene.grab(widget), QString()};
}

// 1,5 GOhm typed and its range chosen, START offered.
Shot panelShot(Scene &scene)
{
    for (Key k : {Key1, KeyComma, Key5, KeyG})
        scene.press(k);
    const QMyScreen *screen = scene.window.form()->screen;
    return check(scene, &scene.window,
                 screen->valueText() == QLatin1String("1.5") && screen->unit() == 1,
                 "1.5 GOhm on the screen");
}

// Three values recorded in GOhm. The digit keys lie under the table but still
// type, as the PC keyboard does.
Shot recordingShot(Scene &scene)
{
    scene.press(KeyG); // the unit, while still on the entry page
    scene.press(KeyShift, 5);
    for (Key k : {Key1, KeyComma, Key5, Key0, Key2, KeyStart})
        scene.press(k);
    scene.press(KeyG, 4); // minus
    scene.press(KeyStart);
    scene.press(KeyM, 3); // plus
    scene.press(KeyStart);
    const QMyPanel *values = scene.window.statusPoller()->resultsPanel();
    return check(scene, &scene.window,
                 values->isVisible() && values->table()->model()->rowCount() == 3,
                 "three recorded values");
}

// The instrument's first sample program in the editor.
Shot programmingShot(Scene &scene)
{
    scene.window.form()->tabs->setCurrentIndex(MainWindow::ProgrammingPage);
    scene.window.showProgramFromImage(0);
    return check(scene, &scene.window, scene.window.voltageGroups().size() == 2,
                 "the two voltages of the sample program in P1");
}

Shot serviceShot(Scene &scene)
{
    Ui::MainWindow *form = scene.window.form();
    form->tabs->setCurrentIndex(MainWindow::ServicePage);
    // The password holds for the whole process, so a later window skips the
    // step of the first that shows the page's fields.
    form->service_widget->show();
    return check(scene, &scene.window, form->tabs->currentIndex() == MainWindow::ServicePage,
                 "the Service page open");
}

// The dialog with the sample file chosen and checked.
Shot firmwareShot(Scene &scene)
{
    scene.window.onUpdateDialogAction_triggered();
    QFWUpdateDialog *dialog = scene.window.firmwareDialog();
    dialog->onBrowseClicked();
    return check(scene, dialog, dialog->form()->applyBtn->isEnabled(),
                 "the sample firmware file accepted");
}

// Types into a field as the keyboard does, so the field hears an edit.
void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
}

// A session on P1 with two readings taken; the program moves on by itself.
Shot verificationShot(Scene &scene)
{
    Ui::MainWindow *form = scene.window.form();
    form->tabs->setCurrentIndex(MainWindow::VerificationPage);
    form->uutModelEdit->setText(QStringLiteral("MIC-2510"));
    form->uutSerialEdit->setText(QStringLiteral("0412"));
    form->customerEdit->setText(QStringLiteral("Energoservice"));
    form->operatorEdit->setText(QStringLiteral("Ivanova"));
    form->temperatureEdit->setText(QStringLiteral("21.5"));
    form->humidityEdit->setText(QStringLiteral("48"));
    form->tolerancePercentEdit->setText(QStringLiteral("3"));
    form->toleranceDigitsEdit->setText(QStringLiteral("2"));
    form->uncertaintyEdit->setText(QStringLiteral("0.3"));
    form->startSessionBtn->click();
    scene.press(KeyShift);
    scene.press(KeyM); // P1
    scene.press(KeyStart);
    form->readingUnitBox->setCurrentIndex(1); // MOhm
    for (const QString &reading : {QStringLiteral("1.01"), QStringLiteral("10.2")}) {
        type(form->readingEdit, reading);
        scene.settle();
    }
    VerificationController *page = scene.window.verification();
    const Shot shot
        = check(scene, &scene.window, page->session() && page->pointsModel()->rowCount() == 2,
                "a session on P1 with two readings");
    // Closed, so that no later window is offered to continue it.
    if (page->session() && page->store())
        page->store()->abandonSession(page->session()->id, QDateTime::currentDateTimeUtc());
    return shot;
}

} // namespace

bool takeScreenshots(MainWindow::Language language, const QString &firmwareFile,
                     QMap<QString, QImage> *shots, QString *error)
{
    QSettings settings(QString::fromLatin1(SettingsKeys::Organisation),
                       QString::fromLatin1(SettingsKeys::Application));
    if (!ServicePassword::isSet(settings))
        ServicePassword::store(settings, ServicePasswordForShots);

    Answers answers(firmwareFile);
    setPrompts(&answers);
    const std::pair<QString, Shot (*)(Scene &)> scenes[] = {
        {QStringLiteral("panel.png"), panelShot},
        {QStringLiteral("recording.png"), recordingShot},
        {QStringLiteral("programming.png"), programmingShot},
        {QStringLiteral("service.png"), serviceShot},
        {QStringLiteral("firmware.png"), firmwareShot},
        {QStringLiteral("verification.png"), verificationShot},
    };
    bool ok = true;
    for (const auto &[name, shoot] : scenes) {
        Scene scene(language);
        if (!scene.isConnected()) {
            *error = QStringLiteral("the simulated instrument did not connect for %1").arg(name);
            ok = false;
            break;
        }
        const Shot shot = shoot(scene);
        if (!shot.problem.isEmpty() || !answers.messages.isEmpty()) {
            *error = QStringLiteral("%1 should show %2%3")
                         .arg(name,
                              shot.problem.isEmpty() ? QStringLiteral("no message") : shot.problem,
                              answers.messages.isEmpty() ? QString()
                                                         : QStringLiteral("; it shows: ")
                                      + answers.messages.join(QStringLiteral("; ")));
            ok = false;
            break;
        }
        shots->insert(name, shot.image);
    }
    setPrompts(nullptr);
    return ok;
}
