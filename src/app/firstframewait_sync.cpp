/*
 * Waits by QGuiApplication::sync(), which also handles events that are already pending.
 */
#include "app/firstframewait.h"

#include <QGuiApplication>

namespace FirstFrame {

void waitForWindowSystem()
{
    QGuiApplication::sync();
}

} // namespace FirstFrame
