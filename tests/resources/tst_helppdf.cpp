#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int count(const QByteArray &pdf, const char *pattern)
{
    int n = 0;
    for (auto it
         = QRegularExpression(QString::fromLatin1(pattern)).globalMatch(QString::fromLatin1(pdf));
         it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

// The guides the build writes with vrc-helpgen: PDF files with pages and
// screenshots, in the build tree and beside the program for its Help menu.
class TestHelpPdf : public QObject
{
    Q_OBJECT
private slots:
    void guideIsAPdfWithPagesAndPictures_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *folder : {VRC_HELP_DIR, VRC_PANEL_DIR})
            for (const char *name : {"help_ru.pdf", "help_en.pdf", "help.pdf"}) {
                const QDir dir(QString::fromUtf8(folder));
                QTest::newRow(qPrintable(dir.dirName() + '/' + name)) << dir.filePath(name);
            }
    }

    void guideIsAPdfWithPagesAndPictures()
    {
        QFETCH(QString, path);
        const QByteArray pdf = contents(path);
        QVERIFY2(pdf.startsWith("%PDF-"), qPrintable(path));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        const int pages = count(pdf, R"(/Type\s*/Page(?![a-zA-Z]))");
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // The page tree announces the pages that are there.
        QVERIFY(pdf.contains("/Count " + QByteArray::number(pages)));
        // panel, recording, programming, service and firmware
        QVERIFY(count(pdf, R"(/Subtype\s*/Image)") >= 5);
    }

    void defaultGuideIsTheRussianOne()
    {
        const QDir help(QString::fromUtf8(VRC_HELP_DIR));
        const QByteArray russian = contents(help.filePath("help_ru.pdf"));
        QVERIFY(!russian.isEmpty());
        QCOMPARE(contents(help.filePath("help.pdf")), russian);
        QVERIFY(contents(help.filePath("help_en.pdf")) != russian);
        // Beside the program are the same files, not stale ones.
        const QDir program(QString::fromUtf8(VRC_PANEL_DIR));
        for (const char *name : {"help_ru.pdf", "help_en.pdf"})
            QCOMPARE(contents(program.filePath(name)), contents(help.filePath(name)));
    }
};

VRC_TEST(TestHelpPdf)
#include "tst_helppdf.moc"
