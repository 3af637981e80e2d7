#include "testmain.h"

#include "common/processend.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QTest>

QList<TestFactory> &testRegistry()
{
    static QList<TestFactory> registry;
    return registry;
}

namespace {
// "-o FILE,FORMAT" names one log; each class would write over the one before
// it, so each writes FILE.N (N from 1) instead.
QStringList argumentsForClass(const QStringList &arguments, int index)
{
    QStringList out = arguments;
    for (int i = 1; i + 1 < out.size(); ++i) {
        if (out[i] == QLatin1String("-o") && out[i + 1].contains(u',')) {
            const qsizetype comma = out[i + 1].lastIndexOf(u',');
            out[i + 1]
                = out[i + 1].left(comma) + u'.' + QString::number(index) + out[i + 1].mid(comma);
        }
    }
    return out;
}
} // namespace

namespace {
int run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Layouts are checked in the fonts and at the size a desktop gives. The
    // offscreen platform has Sans Serif 9 pt on Linux, where fontconfig makes
    // that and Arial DejaVu Sans; on Windows it has no theme (12 pt) and no
    // such names.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        for (const char *generic : {"Sans Serif", "Arial"})
            QFont::insertSubstitution(QLatin1String(generic), QStringLiteral("DejaVu Sans"));
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    }
    const QStringList arguments = QCoreApplication::arguments();
    int failed = 0;
    int index = 0;
    for (const TestFactory &make : testRegistry()) {
        const std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argumentsForClass(arguments, ++index)) != 0 ? 1 : 0;
    }
    return failed;
}
} // namespace

int main(int argc, char *argv[])
{
    exitAfterMain(run(argc, argv));
}
