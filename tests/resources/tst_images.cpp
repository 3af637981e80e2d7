#include "testmain.h"

#include <QColor>
#include <QImage>
#include <QTest>

namespace {

// The key widget paints its face with the top-left pixel's colour.
const QRgb kKeyFace = qRgb(58, 181, 228);
const QRgb kWhite = qRgb(255, 255, 255);

bool hasPixelOtherThan(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return true;
    return false;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithItsSizeAndFace_data();
    void loadsWithItsSizeAndFace();
    void sleepLogoIsTheLogoInGreys();
};

void TestImages::loadsWithItsSizeAndFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Required top-left pixel; 0 where the corner may be transparent.
    QTest::addColumn<QRgb>("corner");
    QTest::addColumn<bool>("blank");

    const auto add = [](const QString &name, QSize size, QRgb corner, bool blank = false) {
        QTest::newRow(qPrintable(name)) << name << size << corner << blank;
    };
    for (int digit = 1; digit <= 9; ++digit)
        add(QString::number(digit), QSize(32, 46), kKeyFace);
    for (const QString lang : {"ru", "en"}) {
        add("0_" + lang, QSize(122, 48), kKeyFace);
        add("5_" + lang, QSize(47, 47), kKeyFace);
        add("comma_" + lang, QSize(45, 44), kKeyFace);
        add("start_" + lang, QSize(76, 36), kKeyFace);
        for (int n = 1; n <= 10; ++n)
            add(QStringLiteral("P%1_%2").arg(n).arg(lang), QSize(46, 43), kKeyFace);
    }
    add("shift", QSize(33, 33), kKeyFace);
    add("delete", QSize(33, 33), kKeyFace);
    for (const char *name : {"m", "g", "t", "plus", "minus", "plusplus", "minusminus"})
        add(name, QSize(46, 43), kKeyFace);
    add("k", QSize(53, 43), kKeyFace);
    add("na", QSize(46, 43), kKeyFace, true);
    for (const char *name : {"volM", "volP", "brM", "brP"})
        add(name, QSize(45, 47), kKeyFace);
    add("save_ru", QSize(90, 22), kKeyFace);
    add("save_en", QSize(39, 16), kKeyFace);
    add("clear_ru", QSize(81, 15), kKeyFace);
    add("clear_en", QSize(43, 17), kKeyFace);
    add("export_ru", QSize(69, 18), kKeyFace);
    add("export_en", QSize(54, 18), kKeyFace);

    add("icon", QSize(64, 64), 0);
    add("Kavrin400", QSize(320, 130), kWhite);
    add("KavrinSleep", QSize(320, 130), kWhite);
    add("logo", QSize(180, 60), kWhite);
}

void TestImages::loadsWithItsSizeAndFace()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QRgb, corner);
    QFETCH(bool, blank);

    const QImage image(":/images/" + name + ".png");
    QVERIFY2(!image.isNull(), "not in the resources");
    QCOMPARE(image.size(), size);
    if (corner != 0)
        QCOMPARE(QColor::fromRgba(image.pixel(0, 0)), QColor::fromRgba(corner));
    // A picture drawn with a missing font or a wrong colour comes out empty.
    QCOMPARE(!hasPixelOtherThan(image, image.pixel(0, 0)), blank);
}

void TestImages::sleepLogoIsTheLogoInGreys()
{
    const QImage awake(":/images/Kavrin400.png");
    const QImage asleep(":/images/KavrinSleep.png");
    const auto isGrey = [](QRgb p) {
        return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
    };
    bool awakeHasColour = false;
    for (int y = 0; y < asleep.height(); ++y) {
        for (int x = 0; x < asleep.width(); ++x) {
            QVERIFY2(isGrey(asleep.pixel(x, y)),
                     qPrintable(QStringLiteral("colour at %1,%2").arg(x).arg(y)));
            awakeHasColour = awakeHasColour || !isGrey(awake.pixel(x, y));
        }
    }
    QVERIFY(awakeHasColour);
}

VRC_TEST(TestImages)
#include "tst_images.moc"
