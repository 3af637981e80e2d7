// The panel paints only what changed: a key whose face or state stays the
// same is not repainted, keys changed by one event reach the screen together,
// and the virtual screen repaints only the part whose content changed.
#include "panel/qmybutton.h"
#include "panel/qmyscreen.h"
#include "testmain.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <array>

namespace {

// Paint events per widget, and the region of the last one.
class Paints : public QObject
{
public:
    explicit Paints(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;
    QRegion last;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            last = static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

void showAndSettle(QWidget &widget)
{
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
}

} // namespace

class TestRepaints : public QObject
{
    Q_OBJECT
private slots:
    void faceRepaintsOnlyForAnotherPicture_data()
    {
        QTest::addColumn<QStringList>("faces"); // set in turn before the next paint
        QTest::addColumn<int>("paints");
        QTest::newRow("the same picture") << QStringList {":/images/m.png"} << 0;
        QTest::newRow("another picture") << QStringList {":/images/g.png"} << 1;
        QTest::newRow("another and back") << QStringList {":/images/g.png", ":/images/m.png"} << 0;
        QTest::newRow("two others") << QStringList {":/images/g.png", ":/images/t.png"} << 1;
    }

    void faceRepaintsOnlyForAnotherPicture()
    {
        QFETCH(QStringList, faces);
        QFETCH(int, paints);
        QMyButton key;
        key.resize(80, 60);
        key.setFace(8, ":/images/m.png");
        showAndSettle(key);
        Paints seen(&key);
        int code = 20;
        for (const QString &face : faces)
            key.setFace(++code, face.toUtf8().constData());
        QCOMPARE(key.code(), code); // the code is always taken
        QTRY_COMPARE_WITH_TIMEOUT(seen.count, paints, 200);
        QTest::qWait(50);
        QCOMPARE(seen.count, paints);
    }

    void releaseRepaintsOnlyTheKeyThatChanges()
    {
        QWidget panel;
        auto *row = new QHBoxLayout(&panel);
        std::array<QMyButton *, 16> keys {};
        std::array<std::unique_ptr<Paints>, 16> seen;
        for (int i = 0; i < 16; ++i) {
            keys[i] = new QMyButton(&panel);
            keys[i]->setMinimumSize(40, 40);
            row->addWidget(keys[i]);
        }
        showAndSettle(panel);
        for (int i = 0; i < 16; ++i)
            seen[i] = std::make_unique<Paints>(keys[i]);

        keys[5]->simulateButtonPress();
        QTRY_COMPARE(seen[5]->count, 1);
        // As the PC keyboard's release does: every key returns to normal.
        for (QMyButton *key : keys)
            key->simulateButtonRelease();
        QCOMPARE(seen[5]->count, 1); // the press; the release is not painted yet
        QTRY_COMPARE(seen[5]->count, 2);
        QTest::qWait(50);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(seen[i]->count, i == 5 ? 2 : 0);
    }

    void screenRepaintsOnlyWhatChanged()
    {
        QMyScreen screen;
        screen.setView(QMyScreen::ViewValueUnit);
        screen.setUnit(1);
        screen.setValueText(QStringLiteral("1"));
        showAndSettle(screen);
        Paints seen(&screen);

        // The same content again: nothing to paint.
        screen.setView(QMyScreen::ViewValueUnit);
        screen.setUnit(1);
        screen.setValueText(QStringLiteral("1"));
        screen.setAlert(false);
        screen.updateChanged();
        QTest::qWait(50);
        QCOMPARE(seen.count, 0);

        // A longer value: its span, not the unit beside it.
        screen.setValueText(QStringLiteral("1234.5"));
        screen.updateChanged();
        QTRY_COMPARE(seen.count, 1);
        const QRect unit = ScreenGeometry::unitArea(screen.width(), screen.height());
        QVERIFY(!seen.last.intersects(unit));
        QVERIFY(ScreenGeometry::valueBand(screen.width(), screen.height())
                    .contains(seen.last.boundingRect()));

        // The alert changes the frame: all of it.
        screen.setAlert(true);
        screen.updateChanged();
        QTRY_COMPARE(seen.count, 2);
        QCOMPARE(seen.last, QRegion(screen.rect()));
    }

    void partlyRepaintedScreenShowsWhatAWholePaintShows()
    {
        // Values of every length in turn, each painted over the last one:
        // what reaches the window must equal a paint of the whole screen.
        QMyScreen screen;
        screen.setView(QMyScreen::ViewValueUnit);
        screen.setUnit(2);
        showAndSettle(screen);
        const QStringList values {"12345.678", "1", "88", "", "END", "0.0001", "WWWW", "7"};
        for (const QString &value : values) {
            screen.setValueText(value);
            screen.updateChanged();
            QCoreApplication::processEvents();
            const QImage shown = screen.screen()->grabWindow(screen.winId()).toImage();
            const QImage whole = screen.grab().toImage();
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                     whole.convertToFormat(QImage::Format_RGB32));
        }
    }
};

VRC_TEST(TestRepaints)
#include "tst_repaints.moc"
