#pragma once

#include "simrig.h"

#include "app/mainwindow.h"
#include "common/applocations.h"
#include "common/settingskeys.h"
#include "device/protocol.h"
#include "ui_mainwindow.h"

#include <QSettings>
#include <QTranslator>

inline QSettings userSettings()
{
    return AppLocations::settings();
}

// The main window around the real link and a simulated instrument. The timers are
// not relied on: tests tick the link and the poller themselves.
struct Window
{
    enum Language { Translated, SourceTexts };

    explicit Window(int deviceType = 1, Language language = Translated)
        : rig(deviceType)
    {
        window.setCalibrator(&rig.link);
        if (language == Translated)
            window.setTranslator(&translator);
        window.show();
    }

    Ui::MainWindow *ui() const { return window.form(); }
    bool connect()
    {
        const bool ok = rig.connectInstrument();
        rig.clock.advance(2000);
        return ok;
    }
    // The mode commands the instrument received, in order.
    QList<quint32> modeCommands() const
    {
        QList<quint32> modes;
        for (const auto &c : rig.instrument.commands())
            if (c.code == Protocol::TuningModeCommand)
                modes.append(c.argument);
        return modes;
    }
    QList<quint32> keyCodes() const
    {
        QList<quint32> codes;
        for (const auto &c : rig.instrument.commands())
            if (c.code == Protocol::KeyPressCommand)
                codes.append(c.argument);
        return codes;
    }

    SimRig rig;
    QTranslator translator;
    MainWindow window {nullptr};
};
