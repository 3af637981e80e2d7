// The pictures the keys and the screen draw, at the screen's pixel ratio:
// built once as it is (ratio 1) and once at ratio 2 (VRC_TEST_RATIO), where
// the sharp "@2x" twins must be what is shown.

#include "panel/qmybutton.h"
#include "panel/qmyscreen.h"
#include "testmain.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#ifndef VRC_TEST_RATIO
// Has to be a whole number: it multiplies sizes and points below, so the probes land on exact
// pixels.
#define VRC_TEST_RATIO 1
#endif

namespace {

// Known at compile time, so it is ready when the static initialiser below runs and lambdas can use
// it without a capture.
constexpr int TestRatio = VRC_TEST_RATIO;

// Before the application exists, which reads it once.
[[maybe_unused]] const bool scaled
    = TestRatio != 1 && qputenv("QT_SCALE_FACTOR", QByteArray::number(TestRatio));

QString twinOf(const QString &path)
{
    QString twin = path;
    return twin.insert(twin.lastIndexOf(u'.'), QStringLiteral("@2x"));
}

// The file a widget at the test's ratio must show for a picture.
QImage shownPicture(const QString &path)
{
    // A file that does not load gives a null image, and the conversion keeps it null, so callers
    // check isNull() before they compare.
    return QImage(TestRatio > 1 ? twinOf(path) : path).convertToFormat(QImage::Format_ARGB32);
}

// The grab is made in device pixels: a widget of 74 by 74 gives 148 by 148 at ratio 2. The format
// is the one shownPicture() uses, so raw pixel values of the two can be compared directly.
QImage shot(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels of `picture` that differ from `image` at `at` (in the image's pixels).
int differences(const QImage &image, const QPoint &at, const QImage &picture)
{
    // A null picture has no pixels and would count 0, which looks like a perfect match; the key
    // test therefore verifies that its picture loaded first.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += image.pixel(at + QPoint(x, y)) != picture.pixel(x, y) ? 1 : 0;
    return count;
}

// The Russian catalogue's texts of the screen.
class RussianScreenTexts : public QTranslator
{
public:
    // A translator with no catalogue file loaded reports itself empty, and installTranslator()
    // then returns false. This override lets the built-in table be installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const QHash<QByteArray, QString> texts {
            {"Not connected", QStringLiteral("Не подключено")},
            {"Sleep mode", QStringLiteral("Режим сна")},
            {"Direct lock", QStringLiteral("Прямой ввод")},
        };
        // A null string means "not translated here", so Qt goes on to other translators and at
        // last to the source text. Both another context and a text outside the table end that way.
        return qstrcmp(context, "QMyScreen") == 0 ? texts.value(source) : QString();
    }
};

} // namespace

// The key tests and the screen test share one method: grab the widget, load the file that should
// be visible at this ratio, and compare the two pixel by pixel at the expected place.
class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    // The other tests multiply by TestRatio and rely on the scale having taken effect. If the
    // variable were set too late, this test would tell why they fail.
    void runsAtItsRatio()
    {
        QCOMPARE(qApp->devicePixelRatio(), qreal(TestRatio));
        QMyButton key;
        QCOMPARE(key.devicePixelRatioF(), qreal(TestRatio));
    }

    // Key sizes are in logical pixels, the same for both ratios.
    void keyShowsThePictureForItsRatio_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("keySize");
        QTest::newRow("shift") << QStringLiteral(":/images/shift.png") << QSize(74, 74);
        QTest::newRow("digit 5") << QStringLiteral(":/images/5_ru.png") << QSize(74, 74);
        QTest::newRow("program 10") << QStringLiteral(":/images/P10_en.png") << QSize(74, 74);
        QTest::newRow("STOP 0") << QStringLiteral(":/images/0_ru.png") << QSize(152, 74);
        QTest::newRow("START") << QStringLiteral(":/images/start_en.png") << QSize(154, 74);
        QTest::newRow("save") << QStringLiteral(":/images/save_ru.png") << QSize(154, 74);
    }

    void keyShowsThePictureForItsRatio()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, keySize);
        // The plain picture gives the size in logical pixels, also at ratio 2, where the expected
        // image is the twin with its own pixel size.
        const QImage logical(picture);
        const QImage expected = shownPicture(picture);
        QVERIFY(!expected.isNull());

        QMyButton key;
        key.resize(keySize);
        key.setFace(1, picture.toLatin1().constData());
        const QImage image = shot(key);
        QCOMPARE(image.size(), keySize * TestRatio);
        // The key centres the picture in logical pixels, so the halves are rounded before scaling.
        // A picture 63 wide on a key 74 wide would start at 11 / 2 = 5, thus at pixel 10 at ratio
        // 2; halving in device pixels would give 11.
        const QPoint at = QPoint((keySize.width() - logical.width()) / 2,
                                 (keySize.height() - logical.height()) / 2)
            * TestRatio;
        QCOMPARE(differences(image, at, expected), 0);
        if (TestRatio > 1) {
            // The probe tells the sharp picture from the plain one blown up.
            const QImage blownUp
                = logical.scaled(expected.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
            // Fast scaling only repeats the plain picture's pixels. If the twin held nothing more
            // than that, the exact match above could not show which of the two files was drawn.
            QVERIFY(differences(image, at, blownUp) > 0);
        }
    }

    // The picture is 20 by 20 on a key of 100 by 80, so it must cover x 40 to 59 and y 30 to 49 in
    // logical pixels at either ratio.
    void pictureWithoutTwinKeepsItsSize()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
        // One corner pixel differs from the blue rest, because the key is expected to take that
        // pixel's colour for the area around the picture.
        picture.setPixelColor(0, 0, QColor(250, 100, 0));
        const QString path = dir.filePath(QStringLiteral("key.png"));
        QVERIFY(picture.save(path));

        QMyButton key;
        key.resize(100, 80);
        key.setFace(1, path.toUtf8().constData());
        const QImage image = shot(key);
        const auto at = [](int x, int y) {
            return QPoint(x, y) * TestRatio;
        };
        QCOMPARE(image.pixelColor(at(20, 40)), QColor(250, 100, 0));
        QCOMPARE(image.pixelColor(at(41, 31)), QColor(0, 0, 255)); // inside the corner
        // The last logical pixel of the picture. At ratio 2 the probe is at (118, 98), inside the
        // expected 80 to 119 by 60 to 99; a picture drawn at its bare pixel size would end short
        // of it.
        QCOMPARE(image.pixelColor(at(59, 49)), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(at(60, 50)), QColor(250, 100, 0));
    }

    // Outside the caption the logo is exactly the picture for the ratio; the
    // caption, in either language, lies on blank parts of it, two pixels clear
    // of anything drawn.
    void screenShowsTheLogoWithItsCaptionClear_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("caption");
        QTest::addColumn<bool>("russian");
        const QString logo = QStringLiteral(":/images/Kavrin400.png");
        const QString sleep = QStringLiteral(":/images/KavrinSleep.png");
        QTest::newRow("logo") << int(QMyScreen::ViewLogo) << logo << false << false;
        QTest::newRow("other logo") << int(QMyScreen::ViewLogoAlt) << logo << false << false;
        // The caption's length depends on the language, so both are tried on each picture that
        // carries one.
        for (const bool russian : {false, true}) {
            const char *language = russian ? "ru" : "en";
            QTest::addRow("sleep, %s", language)
                << int(QMyScreen::ViewSleep) << sleep << true << russian;
            QTest::addRow("direct lock, %s", language)
                << int(QMyScreen::ViewDirectLock) << logo << true << russian;
        }
    }

    void screenShowsTheLogoWithItsCaptionClear()
    {
        QFETCH(int, view);
        QFETCH(QString, picture);
        QFETCH(bool, caption);
        QFETCH(bool, russian);
        RussianScreenTexts texts;
        if (russian) {
            QVERIFY(QCoreApplication::installTranslator(&texts));
            // Proves that the table reaches tr() for this context; otherwise the Russian rows
            // would quietly test the English caption again.
            QCOMPARE(QMyScreen::tr("Direct lock"), QStringLiteral("Прямой ввод"));
        }
        QMyScreen screen;
        screen.setView(view);
        const QImage image = shot(screen);
        // The texts are needed only while the shot is painted. In the other rows nothing was
        // installed and the call merely returns false.
        QCoreApplication::removeTranslator(&texts);

        const QImage expected = shownPicture(picture);
        QVERIFY(!expected.isNull());
        const QPoint at = ScreenGeometry::PicturePos * TestRatio;
        // The top left pixel stands for the blank ground of the picture; the caption may only
        // cover pixels of exactly this colour.
        const QColor ground = expected.pixelColor(0, 0);
        const int margin = 2 * TestRatio;
        int captionPixels = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if (image.pixel(at + QPoint(x, y)) == expected.pixel(x, y))
                    continue;
                ++captionPixels;
                QVERIFY2(
                    expected.pixelColor(x, y) == ground,
                    qPrintable(QStringLiteral("another picture or text over the drawing at %1,%2")
                                   .arg(x)
                                   .arg(y)));
                // A square of 5 by 5 pixels around the caption pixel at ratio 1, or 9 by 9 at
                // ratio 2. It is clipped to the picture because pixelColor() needs coordinates
                // inside the image.
                const QRect around = QRect(x - margin, y - margin, 2 * margin + 1, 2 * margin + 1)
                                         .intersected(expected.rect());
                for (int v = around.top(); v <= around.bottom(); ++v) {
                    for (int u = around.left(); u <= around.right(); ++u) {
                        QVERIFY2(
                            expected.pixelColor(u, v) == ground,
                            qPrintable(QStringLiteral("text at %1,%2 meets the drawing at %3,%4")
                                           .arg(x)
                                           .arg(y)
                                           .arg(u)
                                           .arg(v)));
                    }
                }
            }
        }
        // Works both ways: a view without a caption must match the picture entirely, and a caption
        // that was not drawn at all fails too.
        QCOMPARE(captionPixels > 0, caption);
    }
};

VRC_TEST(TestPictures)
#include "tst_pictures.moc"
