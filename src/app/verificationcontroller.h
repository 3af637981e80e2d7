#pragma once

#include "verification/presentedpoint.h"
#include "verification/session.h"
#include "verification/sessionlock.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class PointsTableModel;
class QCalibrator;
class QSettings;
class QWidget;
class ResultsStore;

namespace Ui {
class MainWindow;
}

// The Verification page: a session's fields, the point the instrument
// presents, the UUT's readings recorded against it, and the session's end.
// Every recorded point is in the results store before the page shows it.
class VerificationController : public QObject
{
    Q_OBJECT

public:
    VerificationController(Ui::MainWindow *form, QWidget *window, QSettings &settings);
    ~VerificationController() override;

    void setCalibrator(QCalibrator *calibrator);
    // The last status report read, or nullptr before the first.
    void setStatusSource(std::function<const unsigned char *()> lastReport);

    // The window tells the page what happened to the link and the status.
    void onConnected();
    void onDisconnected();
    void onStatusChanged();
    void retranslate();

    // Offers to go on with a session left open by a run that ended; once.
    // Sessions another window is recording are left to it.
    void offerOpenSession();

    // Opened on first use (made where there is none yet), and tried again on
    // the next use after it failed; nullptr when it cannot be opened (the
    // user was told). For what records.
    ResultsStore *store();
    // The same, but none is made where nothing was recorded yet (nullptr,
    // and nothing said): for what only reads.
    ResultsStore *existingStore();
    // How long the window waits for another program's lock on the database:
    // about a frame; a busy database is reported at once, the reading kept.
    static constexpr int BusyTimeoutMs = 20;
    const std::optional<VerificationSession> &session() const { return m_session; }
    std::optional<PresentedPoint> presentedPoint() const { return m_presented; }
    PointsTableModel *pointsModel() const { return m_points; }

    void startSession();
    void finishSession();
    void abandonSession();
    void strikeSelectedPoint();
    void recordReading();
    // Shows the session, the reference and the point as they stand.
    void refresh();
    // The instrument's key, as the panel sends it.
    void pressStart();
    void pressStop();

signals:
    // A session was finished or abandoned: it waits in the outbox.
    void sessionEnded();

private:
    void onReadingEdited();
    void offerLastValues();
    // The UUT's newest finished verification before this one, for the drift column.
    void loadPrevious();
    // The instrument the session can take points from: connected, in its
    // normal mode, and the session's own reference.
    bool referenceReady(QString *why) const;
    void attachPointsView();
    void fitKeys();
    void showSessionFields();
    void showPresentedPoint();
    void showVerdict();
    // The hint keeps how to make its text, so a change of language redraws it.
    using Text = std::function<QString()>;
    enum class HintLasts { UntilReplaced, UntilPointPresented };
    void setHint(Text text, bool warning, HintLasts lasts = HintLasts::UntilReplaced);
    void setHint(const QString &fixed, bool warning);
    // Why the page takes no point now, and what the instrument waits for.
    QString waitText() const;
    // The reading's unit follows the nominal presented until the operator
    // types or chooses one.
    void followNominalUnit();

    void endSession(bool finished);
    // Asks whether to go on with the open session `id`, whose lock this
    // window holds, or to abandon it; true when it was taken up.
    bool offerToTakeUp(ResultsStore &results, const QUuid &id);
    // Takes up a session left open by a run that ended, recording that it was.
    bool takeUp(VerificationSession whole);
    // A write of the record failed: said at once, in the hint when the
    // reading is kept and the database was only busy (Enter tries again),
    // else in a box.
    void writeFailed(const ResultsStore &results, bool readingKept = false);
    void setSessionFieldsEditable(bool on);
    QString pointText(const PresentedPoint &point) const;
    QString problemsText(const QList<SessionProblem> &problems) const;

    Ui::MainWindow *ui;
    QWidget *m_window;
    QSettings &m_settings;
    QCalibrator *m_calibrator = nullptr;
    std::function<const unsigned char *()> m_lastReport;
    std::unique_ptr<ResultsStore> m_store;
    SessionLock m_lock;
    bool m_openSessionOffered = false;
    std::optional<VerificationSession> m_session;
    PointsTableModel *m_points;
    std::optional<PresentedPoint> m_presented;
    InstrumentWait m_wait;
    // The point whose nominal last set the reading's unit.
    std::optional<PresentedPoint> m_unitPoint;
    // The point presented when the operator began typing the reading.
    std::optional<PresentedPoint> m_readingPoint;
    bool m_readingBegun = false;
    Text m_hint;
    HintLasts m_hintLasts = HintLasts::UntilReplaced;
};
