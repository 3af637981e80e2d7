/*
 * Checks what the virtual screen draws and when it draws it. Most tests set the content and a
 * view, grab the widget into an image and then either read single pixels or count the dark ones in
 * fixed bands, so they find that text is present without depending on its exact shape. The bands
 * are tied to the geometry of the screen and have to move with it. The last test counts paint
 * events instead: setters only store their content, while a change of the enabled state paints at
 * once.
 */
#include "panel/qmyscreen.h"
#include "testmain.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Filters the widget's events from here on, so paints that came before the counter was made
    // are not included.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// The usual mix of a translucent colour over an opaque one. With alpha 0.25, white over black
// gives 0.25 in each channel. The result itself is opaque.
QColor blend(const QColor &base, const QColor &over)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + base.redF() * (1 - a),
                            over.greenF() * a + base.greenF() * (1 - a),
                            over.blueF() * a + base.blueF() * (1 - a));
}

// Painting mixes colours in whole steps of 0 to 255 and may round differently from blend(), so
// each channel may be off by 2.
bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2
        && qAbs(actual.blue() - expected.blue()) <= 2;
}

// Pixels of text, which is the only dark thing drawn inside the display.
int ink(const QImage &image, const QRect &rect)
{
    // Dark means a grey value under 128, where white is 255. The rect has to lie inside the image
    // and is in image pixels, which equal the widget's coordinates at ratio 1.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                ++count;
        }
    }
    return count;
}

QImage shot(QMyScreen &screen)
{
    return screen.grab().toImage();
}

// The points at height 90 go inwards from the left edge, from the frame to the face.
const QPoint OnFrame {4, 90};
const QPoint OutsideFrameFill {1, 90}; // on the frame, where its fill does not reach
const QPoint OnFace {8, 90};
// Right of the line bands and between the value and the unit, so the text of a view does not hide
// the ground here.
const QPoint InDisplay {240, 100};

// Bands around the baselines of the screen's texts, inside the display.
const QRect Line1Band {30, 50, 150, 15};
const QRect Line2Band {30, 80, 150, 15};
const QRect Line3Band {30, 110, 150, 15};
// Covers y 80 to 109 and so overlaps the second line's band, y 80 to 94. The two cannot be told
// apart by ink, which is why no row below asks for one inked and the other blank.
const QRect ValueBand {30, 80, 250, 30};
const QRect UnitBand {330, 75, 120, 35};
// Starts at y 110, directly below the unit's band that ends at 109, so a unit is not counted as a
// caption.
const QRect CaptionBand {245, 110, 215, 40};
const QRect WholeDisplay {18, 33, 444, 119};

} // namespace

// Each test builds its own screen, so no content carries over from one to another.
class TestScreen : public QObject
{
    Q_OBJECT
private slots:
    void hasFixedSize()
    {
        QMyScreen screen;
        QCOMPARE(screen.size(), QSize(ScreenGeometry::Width, ScreenGeometry::Height));
        // Equal minimum and maximum sizes keep a layout from stretching the screen.
        QCOMPARE(screen.minimumSize(), screen.maximumSize());
    }

    void framesAndDisplay()
    {
        QMyScreen screen;
        QImage image = shot(screen);
        QCOMPARE(image.pixelColor(OnFrame), ScreenColors::Frame);
        QCOMPARE(image.pixelColor(OnFace), ScreenColors::Face);
        QCOMPARE(image.pixelColor(InDisplay), QColor(Qt::white));

        // The alert recolours the frame only; the face and the display keep their colours.
        screen.setAlert(true);
        image = shot(screen);
        QCOMPARE(image.pixelColor(OnFrame), ScreenColors::Alert);
        QCOMPARE(image.pixelColor(OnFace), ScreenColors::Face);
        QCOMPARE(image.pixelColor(InDisplay), QColor(Qt::white));
    }

    void disabledShowsVeilAndNoView()
    {
        QMyScreen screen;
        screen.setView(QMyScreen::ViewValueUnit);
        screen.setValueText(QStringLiteral("888.8"));
        screen.setUnit(1);
        // Shows that the value was visible while enabled; without this, the empty bands below
        // would prove nothing.
        QVERIFY(ink(shot(screen), ValueBand) > 0);

        screen.setEnabled(false);
        const QImage image = shot(screen);
        // Taken where the frame's fill does not reach, so only one layer of frame colour lies
        // under the veil.
        QVERIFY(near(image.pixelColor(OutsideFrameFill),
                     blend(ScreenColors::Frame, ScreenColors::Veil)));
        QVERIFY(near(image.pixelColor(InDisplay), blend(Qt::white, ScreenColors::Veil)));
        // Also relies on the veil being light: over white it has to stay at 128 or above, or the
        // ground itself would count as ink.
        QCOMPARE(ink(image, ValueBand), 0);
        QCOMPARE(ink(image, UnitBand), 0);
        // This band ends at y 50, above the value's band, so the notice cannot be mistaken for a
        // value.
        QVERIFY(ink(image, QRect(30, 35, 150, 16)) > 0); // "Not connected"
    }

    // For each view, the bands that must hold text and those that must stay empty.
    void viewsDrawTheirTexts_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<QRect>>("inked");
        QTest::addColumn<QList<QRect>>("blank");
        const QList<QRect> lines {Line1Band, Line2Band, Line3Band};
        QTest::newRow("blank") << int(QMyScreen::ViewBlank) << QList<QRect>()
                               << QList<QRect> {WholeDisplay};
        QTest::newRow("lines") << int(QMyScreen::ViewLines) << lines
                               << QList<QRect> {UnitBand, CaptionBand};
        QTest::newRow("lines and unit")
            << int(QMyScreen::ViewLinesUnit) << (lines + QList<QRect> {UnitBand})
            << QList<QRect> {CaptionBand};
        // Only the first line's band is asked to be blank, as the value itself runs through the
        // second one's.
        QTest::newRow("value") << int(QMyScreen::ViewValue) << QList<QRect> {ValueBand}
                               << QList<QRect> {UnitBand, Line1Band, CaptionBand};
        QTest::newRow("value and unit")
            << int(QMyScreen::ViewValueUnit) << QList<QRect> {ValueBand, UnitBand}
            << QList<QRect> {Line1Band, CaptionBand};
    }

    void viewsDrawTheirTexts()
    {
        QFETCH(int, view);
        QFETCH(QList<QRect>, inked);
        QFETCH(QList<QRect>, blank);
        QMyScreen screen;
        // Lines, value and unit are set for every view, so an empty band means that the view
        // leaves the content out, not that there was none.
        screen.setLines(QStringLiteral("HHHH"), QStringLiteral("HHHH"), QStringLiteral("HHHH"));
        screen.setValueText(QStringLiteral("8888"));
        screen.setUnit(2);
        screen.setView(view);
        const QImage image = shot(screen);
        // QTest::toString hands over a string the caller must free.
        const auto where = [](const QRect &r) {
            // The temporary owner lives until the check that uses the string has finished, then
            // frees it.
            return std::unique_ptr<char[]>(QTest::toString(r));
        };
        for (const QRect &rect : inked)
            QVERIFY2(ink(image, rect) > 0, where(rect).get());
        for (const QRect &rect : blank)
            QVERIFY2(ink(image, rect) == 0, where(rect).get());
    }

    // A long program name with its voltage, or a long value beside its unit,
    // is drawn smaller and keeps a margin from the frame and the unit.
    void longValuesStayInside()
    {
        QMyScreen screen;
        const QRect display = ScreenGeometry::displayRect(screen.width(), screen.height());
        const QRect value = ScreenGeometry::valueBand(screen.width(), screen.height());
        // From 10 pixels inside the right edge of the display to one pixel past it: the width of
        // 12 counts both ends.
        const QRect edge(display.right() - 10, value.top(), 12, value.height());
        // The 10 pixels just left of where the unit's text begins.
        const QRect beforeUnit(ScreenGeometry::unitBaseline(screen.height()).x() - 10, value.top(),
                               10, value.height());
        screen.setValueText(QStringLiteral("WWWWWWWWWWWWWWWW 5000 V"));
        screen.setView(QMyScreen::ViewValue);
        QImage image = shot(screen);
        // The value has to be there at all, or an empty margin would pass for the wrong reason.
        QVERIFY(ink(image, value) > 0);
        QCOMPARE(ink(image, edge), 0);
        // Wide enough to reach the unit if it were not made smaller; here the limit is the unit
        // instead of the frame.
        screen.setValueText(QStringLiteral("88888888.88"));
        screen.setUnit(0);
        screen.setView(QMyScreen::ViewValueUnit);
        image = shot(screen);
        QCOMPARE(ink(image, beforeUnit), 0);
        // Short values keep their size.
        QCOMPARE(ScreenGeometry::valueScale(100, screen.width(), false), 1.0);
    }

    void picturesAtTheirPlace_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("caption");
        const QString logo = QStringLiteral(":/images/Kavrin400.png");
        QTest::newRow("logo") << int(QMyScreen::ViewLogo) << logo << false;
        QTest::newRow("other logo") << int(QMyScreen::ViewLogoAlt) << logo << false;
        QTest::newRow("sleep") << int(QMyScreen::ViewSleep)
                               << QStringLiteral(":/images/KavrinSleep.png") << true;
        QTest::newRow("direct lock") << int(QMyScreen::ViewDirectLock) << logo << true;
    }

    void picturesAtTheirPlace()
    {
        QFETCH(int, view);
        QFETCH(QString, picture);
        QFETCH(bool, caption);
        // Without the picture there is nothing to compare with, so the row is skipped instead of
        // failing.
        const QImage art(picture);
        if (art.isNull())
            QSKIP("pictures not built in");

        // What the view must look like without its caption: the blank display
        // with the picture on it.
        QMyScreen screen;
        // Content is present although the picture views must not show it; a line or value that
        // came through would count as a difference.
        screen.setLines(QStringLiteral("HHHH"), QStringLiteral("HHHH"), QStringLiteral("HHHH"));
        screen.setValueText(QStringLiteral("8888"));
        // Taken before a view is set, so it holds the frame and the empty display only.
        QImage expected = shot(screen);
        {
            // The inner block ends the painter, and with it the painting, before the image is
            // compared.
            QPainter painter(&expected);
            painter.drawImage(ScreenGeometry::PicturePos, art);
        }
        screen.setView(view);
        const QImage image = shot(screen);
        QCOMPARE(image.size(), expected.size());

        int differentOutside = 0;
        int differentInCaption = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == expected.pixel(x, y))
                    continue;
                // The caption's shape depends on the font, so only its place is checked:
                // differences are allowed inside this band and nowhere else.
                if (CaptionBand.contains(x, y))
                    ++differentInCaption;
                else
                    ++differentOutside;
            }
        }
        // Outside the band the match is exact, which fixes the picture's position to the pixel.
        QCOMPARE(differentOutside, 0);
        QCOMPARE(differentInCaption > 0, caption);
    }

    void unitTexts()
    {
        // The sign is the Greek capital omega, U+03A9. The separate ohm sign, U+2126, looks the
        // same but would not compare equal.
        QCOMPARE(QMyScreen::unitText(0), QStringLiteral("M\u03a9"));
        QCOMPARE(QMyScreen::unitText(1), QStringLiteral("G\u03a9"));
        QCOMPARE(QMyScreen::unitText(2), QStringLiteral("T\u03a9"));
        QCOMPARE(QMyScreen::unitText(3), QStringLiteral("k\u03a9"));
        // A unit number past the last one gives an empty text.
        QCOMPARE(QMyScreen::unitText(4), QString());
    }

    void newValueFollowsTheApplicationsFontFamily()
    {
        // Sets everything that affects the picture except the font, so two screens given the same
        // value can differ only by that.
        auto showing = [](QMyScreen &screen, const QString &value) {
            screen.setValueText(value);
            screen.setUnit(1);
            screen.setView(QMyScreen::ViewValueUnit);
        };
        const QFont original = QGuiApplication::font();
        QMyScreen before;
        showing(before, QStringLiteral("12.5"));
        const QImage inOriginal = shot(before);
        QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Serif")));
        // A new value on the screen that has already painted in the old font; anything it kept
        // from that paint must not be used again.
        showing(before, QStringLiteral("7.25"));
        const QImage changed = shot(before);
        // Built after the change, so it has no earlier font to hold on to and serves as the
        // reference.
        QMyScreen fresh;
        showing(fresh, QStringLiteral("7.25"));
        const QImage inSerif = shot(fresh);
        // Restored before the checks, because a failed check leaves the function at once and later
        // tests would then run in the serif font.
        QGuiApplication::setFont(original);
        QVERIFY(inSerif != inOriginal);
        QCOMPARE(changed, inSerif);
    }

    void repaintsAtOnceOnlyOnEnabledChange()
    {
        QMyScreen screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Lets paints left over from showing the window finish before the counting starts.
        QCoreApplication::processEvents();
        PaintCounter paints(&screen);

        // The feeder repaints once a whole frame is in; the setters must not.
        screen.setLines(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        screen.setValueText(QStringLiteral("1"));
        screen.setUnit(1);
        screen.setAlert(true);
        screen.setView(QMyScreen::ViewLines);
        // A paint requested with update() comes through the event loop, so it would be delivered
        // and counted here.
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);

        screen.setEnabled(false);
        // Checked without running the event loop: the paint has to happen inside setEnabled()
        // itself, not be queued for later.
        QCOMPARE(paints.count, 1);
        screen.setEnabled(true);
        QCOMPARE(paints.count, 2);
    }
};

VRC_TEST(TestScreen)
#include "tst_screen.moc"
