#include "testmain.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QSet>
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

// The twin of "name.png" drawn at twice its size for dense screens.
QString twinOf(const QString &name)
{
    QString twin = name;
    return twin.insert(twin.lastIndexOf(u'.'), QStringLiteral("@2x"));
}

// Mean difference per channel between the twin shrunk by averaging each 2 x 2
// block and the picture: small when both show the same drawing in the same
// place, hinting apart.
double shrunkDifference(const QImage &picture, const QImage &twin)
{
    const QImage a = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage b = twin.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            int channels[4] = {};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb p = b.pixel(2 * x + dx, 2 * y + dy);
                    channels[0] += qRed(p);
                    channels[1] += qGreen(p);
                    channels[2] += qBlue(p);
                    channels[3] += qAlpha(p);
                }
            }
            const QRgb q = a.pixel(x, y);
            sum += qAbs(channels[0] / 4.0 - qRed(q)) + qAbs(channels[1] / 4.0 - qGreen(q))
                + qAbs(channels[2] / 4.0 - qBlue(q)) + qAbs(channels[3] / 4.0 - qAlpha(q));
        }
    }
    return sum / (4.0 * a.width() * a.height());
}

int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Pixels where the twin differs from the picture merely blown up: the detail
// only the twin has.
int finerPixels(const QImage &picture, const QImage &twin)
{
    const QImage blownUp
        = picture.scaled(twin.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
              .convertToFormat(QImage::Format_ARGB32);
    const QImage b = twin.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            count += blownUp.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// Where the screen writes its mode over its logo, in the logo's pixels: the
// caption's baseline starts at (250, 135) of a screen that draws the logo at (80, 27).
const QRect kCaptionRoom(160, 84, 160, 46);

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithItsSizeAndFace_data();
    void loadsWithItsSizeAndFace();
    void sleepLogoIsTheLogoInGreys();
    void everyPictureHasItsSharpTwin();
    void screenLogosLeaveRoomForTheCaption_data();
    void screenLogosLeaveRoomForTheCaption();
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

void TestImages::everyPictureHasItsSharpTwin()
{
    const QStringList files = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
    QMap<QString, QImage> pictures;
    for (const QString &file : files) {
        if (!file.contains(QStringLiteral("@2x")))
            pictures.insert(file, QImage(QStringLiteral(":/images/") + file));
        else
            QVERIFY2(files.contains(QString(file).remove(QStringLiteral("@2x"))),
                     qPrintable(file + " is the twin of nothing"));
    }
    QVERIFY(pictures.size() >= 62);
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        const QString &file = it.key();
        const QImage &picture = it.value();
        const QImage twin(twinOf(QStringLiteral(":/images/") + file));
        QVERIFY2(!twin.isNull(), qPrintable(file + " has no twin"));
        QCOMPARE(twin.size(), picture.size() * 2);
        // Loaded by its name, it is drawn at the picture's size.
        QCOMPARE(twin.devicePixelRatio(), 2.0);
        // The key paints its face in the top-left pixel's colour.
        QCOMPARE(twin.pixelColor(0, 0), picture.pixelColor(0, 0));
        // Only a picture of whole-pixel blocks (two colours: no smoothed edge)
        // may look the same blown up.
        if (colourCount(picture) > 2) {
            QVERIFY2(finerPixels(picture, twin) > picture.width() * picture.height() / 20,
                     qPrintable(file + ": the twin is the picture blown up"));
        }
        // The same drawing in the same place: the twin shrunk looks more like its
        // picture than like any other of that size (hinting differs between sizes).
        const double own = shrunkDifference(picture, twin);
        QVERIFY2(own < 16, qPrintable(QStringLiteral("%1: %2").arg(file).arg(own)));
        for (auto other = pictures.cbegin(); other != pictures.cend(); ++other) {
            if (other == it || other.value().size() != picture.size() || other.value() == picture)
                continue;
            QVERIFY2(own < shrunkDifference(other.value(), twin),
                     qPrintable(file + "'s twin looks like " + other.key()));
        }
    }
}

void TestImages::screenLogosLeaveRoomForTheCaption_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"Kavrin400.png", "Kavrin400@2x.png", "KavrinSleep.png", "KavrinSleep@2x.png"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestImages::screenLogosLeaveRoomForTheCaption()
{
    QFETCH(QString, name);
    const QImage logo(":/images/" + name);
    QVERIFY(!logo.isNull());
    const int scale = qRound(logo.devicePixelRatio());
    const QRect room(kCaptionRoom.topLeft() * scale, kCaptionRoom.size() * scale);
    QVERIFY(logo.rect().contains(room));
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x)
            QVERIFY2(logo.pixel(x, y) == kWhite,
                     qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
}

VRC_TEST(TestImages)
#include "tst_images.moc"
