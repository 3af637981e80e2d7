#pragma once

#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "panel/faces.h"

#include <QObject>

#include <array>
#include <optional>

class MeasureResultsModel;
class QBoxLayout;
class QMyButton;
class QMyPanel;
class QMyScreen;
class QWidget;

// The widgets of the front panel that the status report drives. They belong
// to the main window's form.
struct PanelWidgets
{
    QMyScreen *screen = nullptr;
    std::array<QMyButton *, Faces::KeyCount> keys {};
    // The grey area behind the panel; the recorded-values panel lives in it.
    QWidget *background = nullptr;
    // The column of numeric keys that the recorded-values panel covers.
    QBoxLayout *keyColumn = nullptr;
};

// Polls the instrument's status report and rebuilds the virtual screen and
// the key faces from it whenever it changes. Also keeps the values recorded
// on the instrument's recording page.
class ModelManager : public QObject
{
    Q_OBJECT

public:
    // The link gives the instrument up at the same point.
    static constexpr int FailuresBeforeReset = QCalibrator::FailedPollsBeforeReset;

    ModelManager(const PanelWidgets &widgets, QCalibrator *calibrator);
    ~ModelManager() override;

    // Redraw everything on the next poll, changed or not.
    void forceRefresh() { m_refreshPending = true; }

    MeasureResultsModel *results() const { return m_results; }
    QMyPanel *resultsPanel() const { return m_panel; }
    std::optional<qint32> pendingValue() const { return m_pendingValue; }
    int failedPolls() const { return m_failedPolls; }
    // The last status report read, from byte 0; none before the first.
    const unsigned char *lastReport() const { return m_hasReport ? m_lastReport.data() : nullptr; }

    // Applies one status report to the screen and keys.
    void updateDisplay(const unsigned char *report, const unsigned char *settings);

signals:
    void setProgrammMode(bool on);
    // A poll found a changed report and updated the display.
    void displayChanged();

public slots:
    void run();
    void onSaveValue(int code);
    void onDeleteRow(int row);
    void onClearValues(int code);
    void onExportValues(int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void coverKeyColumn();
    void showPage(const unsigned char *report, const unsigned char *settings);
    void showEntry(const unsigned char *report);
    void showProgram(const unsigned char *report);
    void leaveRecordPage();
    void applyFaces(const Faces::FaceSet &faces);
    void setFace(Faces::Key key, int code, const char *image);
    QMyButton *key(Faces::Key k) const { return m_widgets.keys[k]; }
    void focusBackground();

    PanelWidgets m_widgets;
    QCalibrator *m_calibrator;
    bool m_refreshPending = false;
    MeasureResultsModel *m_results;
    QMyPanel *m_panel;
    std::optional<qint32> m_pendingValue = 0;
    bool m_saveConnected = false;
    int m_failedPolls = 0;
    // The last report applied; none before the first, which is always applied.
    std::array<unsigned char, Protocol::StatusLength> m_lastReport {};
    bool m_hasReport = false;
};
