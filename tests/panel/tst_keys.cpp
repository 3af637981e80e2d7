/*
 * Drives the panel's keys and its resistance entry field with synthetic events and checks their
 * states, signals and painted pixels. Most key tests send events straight to a widget that is not
 * shown; the double click and focus tests need a real window and wait for it. A key reports its
 * code when it is pressed, and its state selects the colour of its border. The picture tests grab
 * the widget and compare single pixels, so their coordinates depend on the sizes set in the test.
 */
#include "panel/qmybutton.h"
#include "panel/qmylineedit.h"
#include "testmain.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// sendEvent delivers the event before it returns, so the state can be checked on the next line
// without moving a real pointer.
void sendEnter(QWidget *widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestButton : public QObject
{
    Q_OBJECT
private slots:
    void pressReportsCodeOnce_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    // The code goes out on the press, and the release adds nothing to the count. This holds for
    // the left, right and middle mouse buttons alike.
    void pressReportsCodeOnce()
    {
        QFETCH(Qt::MouseButton, button);
        QMyButton key;
        key.setFace(17, ":/images/m.png");
        QSignalSpy clicks(&key, &QMyButton::buttonClicked);

        QTest::mousePress(&key, button);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 17);
        QCOMPARE(key.state(), QMyButton::Pressed);

        QTest::mouseRelease(&key, button);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(key.state(), QMyButton::Normal);
    }

    void doubleClickPressesTwice()
    {
        // Through the window, so Qt itself turns the second press into a double click.
        QMyButton key;
        key.resize(80, 60);
        // show() creates the native window that windowHandle() returns below; without it the
        // handle would be null.
        key.show();
        QVERIFY(QTest::qWaitForWindowExposed(&key));
        QSignalSpy clicks(&key, &QMyButton::buttonClicked);
        QTest::mouseDClick(key.windowHandle(), Qt::LeftButton, {}, QPoint(40, 30));
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(key.state(), QMyButton::Normal);
    }

    // The simulated calls must behave as the mouse does: one signal on the press, none on the
    // release.
    void simulatedPressAndRelease()
    {
        QMyButton key;
        key.setFace(3, ":/images/m.png");
        QSignalSpy clicks(&key, &QMyButton::buttonClicked);
        key.simulateButtonPress();
        QCOMPARE(key.state(), QMyButton::Pressed);
        key.simulateButtonRelease();
        QCOMPARE(key.state(), QMyButton::Normal);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 3);
    }

    void hoverFollowsTheMouse()
    {
        QMyButton key;
        sendEnter(&key);
        QCOMPARE(key.state(), QMyButton::Hover);
        sendLeave(&key);
        QCOMPARE(key.state(), QMyButton::Normal);
    }

    // While disabled, neither presses nor hover may change the state or send a code. Enabling must
    // lead back to Normal, not to a state left over from the ignored events, and the next press
    // counts again.
    void disabledKeyIgnoresEverything()
    {
        QMyButton key;
        QSignalSpy clicks(&key, &QMyButton::buttonClicked);
        key.setEnabled(false);
        QCOMPARE(key.state(), QMyButton::Disabled);

        key.simulateButtonPress();
        key.simulateButtonRelease();
        sendEnter(&key);
        sendLeave(&key);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(key.state(), QMyButton::Disabled);

        key.setEnabled(true);
        QCOMPARE(key.state(), QMyButton::Normal);
        key.simulateButtonPress();
        QCOMPARE(clicks.count(), 1);
    }

    void followsDisabledParent()
    {
        QWidget parent;
        auto *key = new QMyButton(&parent);
        parent.setEnabled(false);
        QCOMPARE(key->state(), QMyButton::Disabled);

        // This key is created under a parent that is already disabled, so it must start out as
        // Disabled rather than wait for a change. The parent owns both keys and deletes them.
        auto *late = new QMyButton(&parent);
        QCOMPARE(late->state(), QMyButton::Disabled);

        parent.setEnabled(true);
        QCOMPARE(key->state(), QMyButton::Normal);
        QCOMPARE(late->state(), QMyButton::Normal);
    }

    void faceKeepsAtMost63Characters()
    {
        QMyButton key;
        QCOMPARE(key.imagePath(), QStringLiteral(":/images/m.png"));

        // The path has 9 + 100 + 4 = 113 characters, so its end, with the extension, is cut off.
        const QByteArray longPath = ":/images/" + QByteArray(100, 'x') + ".png";
        key.setFace(5, longPath.constData());
        QCOMPARE(key.code(), 5);
        QCOMPARE(key.imagePath(), QString::fromLatin1(longPath.left(QMyButton::MaxPathLength)));

        // A null path is allowed and means no picture.
        key.setFace(6, nullptr);
        QCOMPARE(key.imagePath(), QString());
        key.grab(); // no picture: must still paint
    }

    void paintsFaceAroundPicture()
    {
        // The picture's top-left pixel gives the colour of the face around it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
        // One corner pixel differs from the blue rest, so the checks can tell the colour taken for
        // the face from the picture itself.
        picture.setPixelColor(0, 0, QColor(250, 100, 0));
        // PNG is lossless, so the colours come back exactly as they were set.
        const QString path = dir.filePath(QStringLiteral("key.png"));
        QVERIFY(picture.save(path));

        QMyButton key;
        key.resize(100, 80);
        key.setFace(1, path.toUtf8().constData());
        QImage image = key.grab().toImage();
        // Across the 100 x 80 key at mid height, x = 4 lies in the border, 8 in a white ring, 20
        // on the face, and 50 inside the picture, which spans x 40 to 59 when centred.
        QCOMPARE(image.pixelColor(4, 40), QMyButton::NormalColor);
        QCOMPARE(image.pixelColor(8, 40), QColor(Qt::white));
        QCOMPARE(image.pixelColor(20, 40), QColor(250, 100, 0));
        QCOMPARE(image.pixelColor(50, 40), QColor(0, 0, 255)); // centred picture

        key.simulateButtonPress();
        QCOMPARE(key.grab().toImage().pixelColor(4, 40), QMyButton::PressedColor);
        // The key has not been released: the enter event alone moves it from Pressed to Hover.
        sendEnter(&key);
        QCOMPARE(key.grab().toImage().pixelColor(4, 40), QMyButton::HoverColor);

        // A picture that cannot be loaded gives no corner colour, so the face falls back to white.
        key.setFace(1, "/nonexistent/key.png");
        image = key.grab().toImage();
        QCOMPARE(image.pixelColor(20, 40), QColor(Qt::white));
    }

    void disabledKeyIsVeiled()
    {
        QMyButton key;
        key.resize(100, 80);
        key.setFace(1, "/nonexistent/key.png");
        key.setEnabled(false);
        const QImage image = key.grab().toImage();
        // White under the veil (200, 200, 200, 100).
        const QColor inside = image.pixelColor(50, 40);
        // White under the veil gives 255 - 55 * 100/255, about 233; the tolerance covers rounding
        // in the blending.
        QVERIFY(qAbs(inside.red() - 233) <= 2);
        QCOMPARE(inside.red(), inside.blue());
    }
};

class TestLineEdit : public QObject
{
    Q_OBJECT
private slots:
    // Return and the keypad's Enter are different keys in Qt, and both must add the resistance.
    void enterKeysAdd_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("adds");
        QTest::newRow("return") << Qt::Key_Return << 1;
        QTest::newRow("enter") << Qt::Key_Enter << 1;
        QTest::newRow("digit") << Qt::Key_5 << 0;
        QTest::newRow("escape") << Qt::Key_Escape << 0;
    }

    void enterKeysAdd()
    {
        QFETCH(Qt::Key, key);
        QFETCH(int, adds);
        QMyLineEdit edit;
        QSignalSpy added(&edit, &QMyLineEdit::addNewResistance);
        QTest::keyClicks(&edit, QStringLiteral("12"));
        QTest::keyClick(&edit, key);
        QCOMPARE(added.count(), adds);
        // Only the start is compared, because the digit row leaves "125" in the field. Adding must
        // not clear the text.
        QVERIFY(edit.text().startsWith(QStringLiteral("12")));
    }

    void takesFocusWhenShown()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // A second field stands first in the layout, so focus on the other one shows that it
        // claims focus itself.
        auto *other = new QLineEdit;
        auto *edit = new QMyLineEdit;
        layout->addWidget(other);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus may arrive a little after the window becomes active, so this check is retried.
        QTRY_VERIFY(edit->hasFocus());
    }
};

VRC_TEST(TestButton)
VRC_TEST(TestLineEdit)
#include "tst_keys.moc"
