#include "testmain.h"

#include <QApplication>
#include <QTest>

QList<TestFactory> &testRegistry()
{
    static QList<TestFactory> registry;
    return registry;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const TestFactory &make : testRegistry()) {
        const std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
