#include "app/firstframe.h"
#include "app/firstframewait.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

#include <cstdlib>

namespace FirstFrame {
namespace {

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
                waitForWindowSystem();
                // No teardown: what the benchmark sees is start-up only.
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

void exitAfterFirstFrameIfAsked(QWidget *window)
{
    const QByteArray value = qgetenv(EnvironmentVariable);
    if (value.isEmpty() || value == "0")
        return;
    window->installEventFilter(new ExitOnFirstPaint(window));
}

} // namespace FirstFrame
