/*
 * Checks which file helpFilePath() picks for a folder and a language. Each data row lists what
 * lies in the folder, the language and the name expected; the test builds that folder afresh and
 * compares full paths, an empty name standing for no guide found.
 */
#include "testmain.h"

#include "app/helpfile.h"
#include "app/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which guide Help opens, from the files beside the program.
class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void guideFollowsTheInterfaceLanguage_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("opened");

        const QStringList all {"help_ru.pdf", "help_en.pdf", "help.pdf"};
        const int ru = MainWindow::Russian;
        const int en = MainWindow::English;
        QTest::newRow("ru, all there") << all << ru << "help_ru.pdf";
        QTest::newRow("en, all there") << all << en << "help_en.pdf";
        QTest::newRow("ru, only ru") << QStringList {"help_ru.pdf"} << ru << "help_ru.pdf";
        QTest::newRow("en, only en") << QStringList {"help_en.pdf"} << en << "help_en.pdf";
        QTest::newRow("ru, only help.pdf") << QStringList {"help.pdf"} << ru << "help.pdf";
        QTest::newRow("en, only help.pdf") << QStringList {"help.pdf"} << en << "help.pdf";
        // The order of fallback shows here: help.pdf is preferred to the guide in the other
        // language, which the next two rows accept only when nothing else is there.
        QTest::newRow("en, ru and help.pdf")
            << QStringList {"help_ru.pdf", "help.pdf"} << en << "help.pdf";
        QTest::newRow("ru, only en") << QStringList {"help_en.pdf"} << ru << "help_en.pdf";
        QTest::newRow("en, only ru") << QStringList {"help_ru.pdf"} << en << "help_ru.pdf";
        QTest::newRow("ru, none") << QStringList {} << ru << QString();
        QTest::newRow("en, none") << QStringList {} << en << QString();
        // A folder of that name is no guide.
        QTest::newRow("ru, folder named help_ru.pdf")
            << QStringList {"help_ru.pdf/", "help.pdf"} << ru << "help.pdf";
    }

    void guideFollowsTheInterfaceLanguage()
    {
        QFETCH(QStringList, present);
        QFETCH(int, language);
        QFETCH(QString, opened);

        // A new directory for each row, so files of an earlier row cannot satisfy a later one.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Folders with spaces and non-Latin names are common for a program's place.
        const QString folder = dir.filePath(QStringLiteral("VRC Панель"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : std::as_const(present)) {
            const QString path = QDir(folder).filePath(name);
            // A trailing slash in the row's name asks for a folder instead of a file.
            if (name.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path));
                continue;
            }
            QFile file(path);
            // Opening for writing creates the file; it stays empty, as only its presence counts
            // here.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        const QString path = helpFilePath(folder, language);
        QCOMPARE(path, opened.isEmpty() ? QString() : QDir(folder).filePath(opened));
    }
};

VRC_TEST(TestHelp)
#include "tst_help.moc"
