/*
 * Qt Test checks of QVersionDialog, made from the outside: child widgets are looked up by object
 * name, and texts, grid positions and rendered pixels are compared with fixed expectations. The
 * texts are read through textOf, and EnglishTranslator stands in for a catalogue to drive the
 * dialog through a language change and back. The layout and header tests both derive the
 * separator's position from the height of the logo resource, so a new logo moves their
 * expectations with it.
 */
#include "testmain.h"

#include "app/qversiondialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <utility>

namespace {

// Parallel to CaptionNames: the index is the grid row, so row 0 pairs label_3 with poVersion.
// layout() expects captions in column 0 and values in column 2; reordering one array alone breaks
// the pairing.
const char *const ValueNames[] = {"poVersion", "fwVersion", "sn", "type"};
const char *const CaptionNames[] = {"label_3", "label_4", "label_5", "label_6"};

// Tries a label first, then a button, since closeDialog is a button while the other names are
// labels. A missing widget yields a text such as "<no sn>", so the comparison fails with the name
// in its message instead of dereferencing null.
QString textOf(const QDialog &dialog, const char *name)
{
    if (auto *label = dialog.findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (auto *button = dialog.findChild<QPushButton *>(QLatin1String(name)))
        return button->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// English for the dialog's context only, so the test does not depend on the
// state of the catalogues.
class EnglishTranslator : public QTranslator
{
public:
    // No file is loaded here, so the base class would report the translator as empty, and
    // installTranslator would then send no LanguageChange event.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const QHash<QString, QString> english = {
            {QStringLiteral("Версия"), QStringLiteral("Version")},
            {QStringLiteral("Программа управления"), QStringLiteral("VRC panel")},
            {QStringLiteral("калибратором"), QStringLiteral("control software")},
            {QStringLiteral("Версия программы"), QStringLiteral("Program version")},
            {QStringLiteral("Версия ПО калибратора"), QStringLiteral("VRC firmware")},
            {QStringLiteral("Серийный номер калибратора"), QStringLiteral("VRC serial number")},
            {QStringLiteral("Тип калибратора"), QStringLiteral("VRC type")},
        };
        // A null string tells Qt that this translator has no answer, and the lookup goes on to
        // other translators and finally to the source text. Sources absent from the table take the
        // same path, because value() returns a null string for them.
        if (qstrcmp(context, "QVersionDialog") != 0)
            return QString();
        return english.value(QString::fromUtf8(source));
    }
};

} // namespace

class TestVersionDialog : public QObject
{
    Q_OBJECT
private slots:
    void formTexts_data()
    {
        // The column types must match what the rows stream in. A bare literal becomes a QString,
        // which is why the names are wrapped in QByteArray explicitly.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("label") << QByteArray("label") << "Программа управления"
                               << "VRC panel";
        QTest::newRow("label_2") << QByteArray("label_2") << "калибратором"
                                 << "control software";
        QTest::newRow("label_3") << QByteArray("label_3") << "Версия программы"
                                 << "Program version";
        QTest::newRow("label_4") << QByteArray("label_4") << "Версия ПО калибратора"
                                 << "VRC firmware";
        QTest::newRow("label_5") << QByteArray("label_5") << "Серийный номер калибратора"
                                 << "VRC serial number";
        QTest::newRow("label_6") << QByteArray("label_6") << "Тип калибратора"
                                 << "VRC type";
        QTest::newRow("poVersion") << QByteArray("poVersion") << "2.63"
                                   << "2.63";
        QTest::newRow("fwVersion") << QByteArray("fwVersion") << "-"
                                   << "-";
        QTest::newRow("sn") << QByteArray("sn") << "-"
                            << "-";
        QTest::newRow("type") << QByteArray("type") << "-"
                              << "-";
        QTest::newRow("closeDialog") << QByteArray("closeDialog") << "OK"
                                     << "OK";
    }

    // Russian as built, English while a translator is installed, Russian again
    // when it is removed.
    void formTexts()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        QVersionDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Версия"));
        QCOMPARE(textOf(dialog, name), russian);

        EnglishTranslator translator;
        QCoreApplication::installTranslator(&translator);
        // The application posts LanguageChange to its top-level widgets rather than delivering it
        // at once, so the queue has to be flushed before the texts are read. The same holds after
        // the removal below.
        QCoreApplication::sendPostedEvents();
        // Kept in locals because a failing QCOMPARE returns from the function; the English texts
        // are compared only after the translator has been removed.
        const QString translated = textOf(dialog, name);
        const QString title = dialog.windowTitle();
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(translated, english);
        QCOMPARE(title, QStringLiteral("Version"));
        QCOMPARE(textOf(dialog, name), russian);
    }

    void layout()
    {
        QVersionDialog dialog(nullptr);
        QCOMPARE(dialog.size(), QSize(400, 300));
        QCOMPARE(dialog.minimumSize(), QSize(400, 300));
        QCOMPARE(dialog.maximumSize(), QSize(400, 300));

        // Showing the dialog activates its layouts; before that the geometries read below would
        // not be final.
        dialog.show();
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
        auto *label2 = dialog.findChild<QLabel *>(QStringLiteral("label_2"));
        QVERIFY(label && label2);
        for (QLabel *title : {label, label2}) {
            QCOMPARE(title->font().pointSize(), 10);
            QVERIFY(title->wordWrap());
        }
        QVERIFY(label2->geometry().top() >= label->geometry().bottom());
        // Nothing of the form runs into the header band or its line.
        const int line = QPixmap(QStringLiteral(":/images/logo.png")).height() + 15;
        // With a logo 60 pixels high, for example, the line would lie at y = 75 and the label
        // would have to start at 76 or lower.
        QVERIFY2(label->geometry().top() > line, qPrintable(QString::number(label->y())));

        auto *grid = dialog.findChild<QGridLayout *>();
        QVERIFY(grid);
        for (int row = 0; row < 4; ++row) {
            for (auto [name, column] :
                 {std::pair(CaptionNames[row], 0), std::pair(ValueNames[row], 2)}) {
                QWidget *widget = dialog.findChild<QLabel *>(QLatin1String(name));
                QVERIFY2(widget, name);
                // getItemPosition leaves these untouched for an invalid index, so a widget that is
                // not in this grid fails the row check with -1.
                int r = -1, c = -1, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(grid->indexOf(widget), &r, &c, &rowSpan, &columnSpan);
                QCOMPARE(r, row);
                QCOMPARE(c, column);
            }
        }
    }

    // setInfo fills the instrument's three values; a language change puts "-"
    // back, as the form has it, until the dialog is filled again.
    void infoAndLanguageChange()
    {
        QVersionDialog dialog(nullptr);
        dialog.setInfo(QStringLiteral("2.63"), QStringLiteral("12345"), QStringLiteral("VRC-R4"));
        QCOMPARE(textOf(dialog, "fwVersion"), QStringLiteral("2.63"));
        QCOMPARE(textOf(dialog, "sn"), QStringLiteral("12345"));
        QCOMPARE(textOf(dialog, "type"), QStringLiteral("VRC-R4"));
        QCOMPARE(textOf(dialog, "poVersion"), QStringLiteral("2.63"));

        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers synchronously, so no flush is needed here. No translator is installed
        // either: the event alone resets the values.
        QCoreApplication::sendEvent(&dialog, &change);
        for (const char *name : {"fwVersion", "sn", "type"})
            QCOMPARE(textOf(dialog, name), QStringLiteral("-"));
    }

    void header()
    {
        const QImage logo = QImage(QStringLiteral(":/images/logo.png"));
        QVERIFY(!logo.isNull());
        const int line = logo.height() + 15;
        QVersionDialog dialog(nullptr);
        dialog.show();
        const QImage image = dialog.grab().toImage();
        // Also ensures that one image pixel equals one widget pixel; at a device pixel ratio of 2
        // the grab would be 800 by 600 and the coordinates below would miss.
        QCOMPARE(image.size(), QSize(400, 300));

        // The band: right of the logo, below it, and its last row.
        for (QPoint p :
             {QPoint(300, 5), QPoint(5, 30), QPoint(100, line - 1), QPoint(399, line - 1)})
            QCOMPARE(image.pixelColor(p), QColor(Qt::white));
        // The line runs across the full width, and the band stops there.
        for (int x : {0, 200, 399})
            QCOMPARE(image.pixelColor(x, line), QColor(Qt::gray));
        QVERIFY(image.pixelColor(300, line + 1) != QColor(Qt::white));

        // The logo's darkest pixel is where the logo is drawn, at (10, 0).
        QPoint darkest;
        // The search starts from (0, 0), and the strict comparison keeps the first of equally dark
        // pixels in row order.
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x)
                if (qGray(logo.pixel(x, y)) < qGray(logo.pixel(darkest)))
                    darkest = QPoint(x, y);
        // A dark pixel is needed for the next check to mean anything, as a near-white one could
        // match the bare band.
        QVERIFY(qGray(logo.pixel(darkest)) < 128);
        QCOMPARE(image.pixelColor(darkest + QPoint(10, 0)), logo.pixelColor(darkest));
    }

    void okClosesWithoutDestroying()
    {
        QPointer<QVersionDialog> dialog = new QVersionDialog(nullptr);
        dialog->setModal(true);
        dialog->show();
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("closeDialog")),
                          Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Deferred deletions normally wait for the event loop, so they are forced here. Had
        // closing scheduled one, the QPointer would now be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog);
        // The dialog has no parent, so the test owns it.
        delete dialog;
    }
};

VRC_TEST(TestVersionDialog)
#include "tst_versiondialog.moc"
