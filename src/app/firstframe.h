#pragma once

// Lets the start-up benchmark time a whole process from exec to its first
// frame: when asked through the environment, the process ends as soon as the
// window's first frame is on the X server.

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace FirstFrame {

inline constexpr char EnvironmentVariable[] = "VRC_EXIT_AFTER_FIRST_FRAME";

namespace Detail {

class ExitOnFirstPaint : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The paint runs inside the backing-store sync that flushes the
            // frame right after it; a zero-time timer runs once that sync is done.
            QTimer::singleShot(0, [] {
                // The flush only queued the image on the socket; on xcb sync()
                // adds a GetInputFocus round trip, after which the X server has
                // drawn it (it also handles what events are pending: noise).
                QGuiApplication::sync();
                // No teardown: what the benchmark sees is start-up only.
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace Detail

// Call right after window->show(). Without the variable (or with "0") this is
// one environment look-up.
inline void exitAfterFirstFrameIfAsked(QWidget *window)
{
    const QByteArray value = qgetenv(EnvironmentVariable);
    if (value.isEmpty() || value == "0")
        return;
    window->installEventFilter(new Detail::ExitOnFirstPaint(window));
}

} // namespace FirstFrame
