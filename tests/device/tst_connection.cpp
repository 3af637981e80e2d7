/*
 * Follows the link of QCalibrator from plugging in to loss, with a simulated transport, clock and
 * message boxes. Each call of connect() stands for one tick of the monitor: it compares the number
 * of candidates with the last one seen, searches again when it rose, drops the link when it fell
 * and otherwise exchanges nothing. A search reads the hello in report 5, acknowledges it and,
 * outside update mode, reads reports 7 and 11 before it signals the connection. Status polls of
 * report 6 are the other way to lose a link, by failing too often or for too long.
 */
#include "simrig.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <numeric>

using Direction = SimulatedTransport::Direction;

class TestConnection : public QObject
{
    Q_OBJECT
private slots:
    // With nothing plugged in connect() still returns true, so its result does not tell whether an
    // instrument is there; isConnected() does.
    void startWithoutInstrumentIsSilent()
    {
        SimRig rig;
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        QVERIFY(rig.link.connect());
        QVERIFY(rig.link.connect());
        QCOMPARE(up.count(), 0);
        QCOMPARE(down.count(), 0);
        QVERIFY(rig.prompts.shown.isEmpty());
        QVERIFY(!rig.link.isConnected());
    }

    void pluggingConnectsAfterHandshakeAndRead()
    {
        SimRig rig;
        rig.link.connect();
        QVERIFY(rig.connectInstrument());
        QVERIFY(!rig.link.isUpdateMode());
        QVERIFY(rig.instrument.hostAcknowledged());
        QCOMPARE(rig.transport.sent(5),
                 QList<QByteArray> {QByteArray::fromHex("055aa5dec0")}); // hostAcknowledge, LE
        // One reading of the whole image takes 387 transfers, the measure for the other tests that
        // ask whether or how often it was read.
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7), 387);
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11), 1);
        QCOMPARE(rig.held(), rig.stored());
        QCOMPARE(rig.link.serialNumber(), VirtualInstrument::DefaultSerialNumber);
        QCOMPARE(rig.link.firmwareVersion(), 263);
        QVERIFY(rig.prompts.shown.isEmpty());

        // While the count stays the same nothing is exchanged.
        rig.transport.clearLog();
        // The spy is made after the connection, so it would catch only a signal sent again by an
        // idle tick.
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        QVERIFY(rig.link.connect());
        QVERIFY(rig.transport.log().isEmpty());
        QCOMPARE(up.count(), 0);
    }

    void unpluggingDisconnectsAndCloses()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        rig.transport.unplug(&rig.instrument);
        // The tick that finds the instrument gone returns false, unlike a tick that never had one.
        QVERIFY(!rig.link.connect());
        QCOMPARE(down.count(), 1);
        QVERIFY(!rig.link.isConnected());

        // The device was closed: plugged back, it answers only after the next tick.
        rig.transport.plug(&rig.instrument);
        unsigned char status[28];
        QVERIFY(!rig.link.readStatus(status));
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        rig.link.connect();
        QCOMPARE(up.count(), 1);
        QVERIFY(rig.link.readStatus(status));
    }

    // The link goes by the number of candidates, not by which of them left. The count falls from 2
    // to 1 and the link is dropped although the instrument is still plugged in; at the next tick
    // it is 1 again and nothing is searched; back at 2 the search finds the instrument.
    void anotherCandidateLeavingDropsTheInstrument()
    {
        SimRig rig;
        ForeignHidDevice other;
        rig.transport.plug(&other);
        QVERIFY(rig.connectInstrument()); // found behind a candidate refusing the hello
        QVERIFY(rig.prompts.shown.isEmpty());

        QSignalSpy up(&rig.link, &QCalibrator::connected);
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        rig.transport.unplug(&other);
        rig.link.connect();
        QCOMPARE(down.count(), 1);
        QVERIFY(!rig.link.isConnected());
        unsigned char status[28];
        QVERIFY(!rig.link.readStatus(status));

        rig.link.connect(); // same count: no new search
        QCOMPARE(up.count(), 0);

        rig.transport.plug(&other);
        rig.link.connect();
        QCOMPARE(up.count(), 1);
        QCOMPARE(down.count(), 1);
        QVERIFY(rig.link.isConnected());
    }

    // A second candidate brings a new search and a second connected signal with no disconnected
    // before it, so a receiver must cope with two in a row.
    void countRisingWhileConnectedSearchesAgain()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        rig.transport.clearLog();
        ForeignHidDevice other;
        rig.transport.plug(&other);
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        QVERIFY(rig.link.connect());
        QCOMPARE(up.count(), 1);
        QCOMPARE(down.count(), 0);
        QCOMPARE(rig.transport.sent(5).size(), 1);
        // 387 from the first connection and 387 from this one: the transfer count runs on across
        // clearLog(), while sent() above starts afresh from it.
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7), 2 * 387);
    }

    void wrongHelloIsRefused_data()
    {
        QTest::addColumn<int>("marker");
        QTest::addColumn<int>("protocol");
        // Each row spoils one value and keeps the other at what is accepted, 0x55 for the marker
        // and 1 for the protocol, so each check is tried alone.
        QTest::newRow("protocol 2") << 0x55 << 2;
        QTest::newRow("wrong marker") << 0x54 << 1;
    }

    void wrongHelloIsRefused()
    {
        QFETCH(int, marker);
        QFETCH(int, protocol);
        SimRig rig;
        rig.instrument.setHello({uchar(marker), uchar(protocol), 1});
        // A tick nested in the message box finds the count unchanged.
        rig.prompts.whileOpen = [&] {
            QVERIFY(rig.link.connect());
        };
        QVERIFY(!rig.connectInstrument());
        // One box in all: if the count were recorded only after the search, the tick nested in the
        // box would search again and open another.
        QCOMPARE(rig.prompts.shown.size(), 1);
        QCOMPARE(rig.prompts.shown[0].kind, QStringLiteral("warning"));
        QCOMPARE(rig.prompts.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(rig.prompts.shown[0].text,
                 QStringLiteral("This VRC uses another protocol. No communication is possible."));
        // A refused instrument gets no acknowledgement, and its image is not read.
        QVERIFY(rig.transport.sent(5).isEmpty());
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7), 0);

        // Retried only when the instrument is unplugged and plugged in again.
        rig.instrument.setHello({});
        // The hello is acceptable by now, but the count is unchanged, so this tick does not ask
        // for it.
        rig.link.connect();
        QVERIFY(!rig.link.isConnected());
        rig.transport.unplug(&rig.instrument);
        // This tick has to see the count fall; without it the instrument would be back before
        // anyone noticed, and no search would follow.
        rig.link.connect();
        QVERIFY(rig.connectInstrument());
    }

    void partlyCompatibleWarnsThenConnects()
    {
        SimRig rig;
        // Marker and protocol are right and only the third value differs, which brings a warning
        // but not a refusal: the image is still read in full.
        rig.instrument.setHello({0x55, 1, 0});
        QVERIFY(rig.connectInstrument());
        QCOMPARE(rig.prompts.shown.size(), 1);
        QCOMPARE(rig.prompts.shown[0].kind, QStringLiteral("warning"));
        QCOMPARE(rig.prompts.shown[0].title, QStringLiteral("Warning"));
        QCOMPARE(rig.prompts.shown[0].text,
                 QStringLiteral("This VRC is not fully compatible with the software. Only "
                                "firmware update feature is guaranteed to be working."));
        QCOMPARE(rig.held(), rig.stored());
    }

    void updateModeConnectsWithoutReadingTheImage()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        QVERIFY(rig.link.isUpdateMode());
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7), 0);
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11), 0);
        // The held image stays at its full size with every byte zero, since nothing was read into
        // it.
        QCOMPARE(rig.held(), QByteArray(ImageLayout::ImageSize, '\0'));
    }

    void onlyBitZeroOfTheFlagsMeansUpdateMode_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("updateMode");
        // 0x03 has bit 0 and one other set, 0xFE has all but bit 0, so a test for any nonzero flag
        // would get the second row wrong.
        QTest::newRow("bit 0 with others") << 0x03 << true;
        QTest::newRow("others without bit 0") << 0xFE << false;
    }

    void onlyBitZeroOfTheFlagsMeansUpdateMode()
    {
        QFETCH(int, flags);
        QFETCH(bool, updateMode);
        SimRig rig;
        // Only the hello reply is altered, not the mode of the simulated instrument, so the result
        // can come from nothing but the flags.
        rig.transport.tamperReplies(5, Tampers::hello(0x55, 1, 1, uchar(flags)));
        QVERIFY(rig.connectInstrument());
        QCOMPARE(rig.link.isUpdateMode(), updateMode);
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7), updateMode ? 0 : 387);
    }

    void failedHelloIsPassedOverSilently_data()
    {
        QTest::addColumn<int>("replyBytes"); // -1: the transfer fails
        QTest::newRow("transfer fails") << -1;
        // A whole hello reply has five bytes.
        QTest::newRow("reply one byte short") << 4;
        QTest::newRow("reply of one byte") << 1;
    }

    void failedHelloIsPassedOverSilently()
    {
        QFETCH(int, replyBytes);
        SimRig rig;
        if (replyBytes < 0)
            rig.transport.failTransfers(Direction::Get, 5);
        else
            rig.transport.cutReplies(5, replyBytes);
        QVERIFY(!rig.connectInstrument());
        QVERIFY(rig.transport.sent(5).isEmpty());
        // A device that does not answer the hello may simply be a foreign one, so no box is shown,
        // in contrast to an answer with the wrong values.
        QVERIFY(rig.prompts.shown.isEmpty());
        QVERIFY(!rig.link.isConnected());
    }

    void unreadableSettingsStopTheSearch()
    {
        SimRig rig;
        // Fails from the first transfer on and without end, so repeating the read cannot help.
        rig.transport.failTransfers(Direction::Get, 11, 1, SimulatedTransport::Forever);
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        rig.transport.plug(&rig.instrument);
        // Here the search ends with an error of its own and returns false, while a device passed
        // over at the hello is no error.
        QVERIFY(!rig.link.connect());
        QCOMPARE(up.count(), 0);
        QVERIFY(!rig.link.isConnected());
        QCOMPARE(rig.prompts.shown.size(), 1);
        QCOMPARE(rig.prompts.shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(rig.prompts.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(rig.prompts.shown[0].text, QStringLiteral("Cannot read settings from VRC!"));
    }

    // Unplugged and plugged again between two ticks: the count never changed,
    // so only the failing polls can tell that the open handle is dead.
    void replugBetweenTicksIsFoundByFailingPolls()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        rig.transport.unplug(&rig.instrument);
        rig.transport.plug(&rig.instrument);
        // The tick finds one candidate as before and takes the link to be alive.
        QVERIFY(rig.link.connect());
        QCOMPARE(down.count(), 0);

        unsigned char status[28];
        // Stops one short of the limit, so that the poll after the loop is the one that reaches
        // it.
        for (int poll = 1; poll < QCalibrator::FailedPollsBeforeReset; ++poll) {
            QVERIFY(!rig.link.readStatus(status));
            rig.clock.advance(1000); // time between polls is not time spent failing
        }
        QCOMPARE(down.count(), 0);
        QVERIFY(rig.link.isConnected());
        // The link is dropped inside this very poll, before any tick.
        QVERIFY(!rig.link.readStatus(status));
        QCOMPARE(down.count(), 1);
        QVERIFY(!rig.link.isConnected());
        for (int poll = 0; poll < 2 * QCalibrator::FailedPollsBeforeReset; ++poll)
            QVERIFY(!rig.link.readStatus(status));
        QCOMPARE(down.count(), 1); // an idle link has nothing more to drop

        // The count is still the same, yet this tick searches. A drop caused by polls has to make
        // the next tick look again, unlike one caused by a falling count, after which the link
        // waits for a rise.
        rig.link.connect();
        QCOMPARE(up.count(), 1);
        QVERIFY(rig.link.isConnected());
        QVERIFY(rig.link.readStatus(status));
        QCOMPARE(rig.held(), rig.stored());
    }

    void slowFailingPollsDropTheLinkAfterFiveSeconds_data()
    {
        QTest::addColumn<QList<int>>("delays"); // milliseconds each failed poll takes
        QTest::newRow("two of 3 s") << QList<int> {3000, 3000};
        QTest::newRow("one past the timeout") << QList<int> {5001};
        // 2500 + 2500 is exactly 5000 and keeps the link; the 1 ms of the third poll makes it 5001
        // and drops it. In the first row 3000 is still under the limit and 6000 is over.
        QTest::newRow("exactly 5 s is not more") << QList<int> {2500, 2500, 1};
    }

    void slowFailingPollsDropTheLinkAfterFiveSeconds()
    {
        QFETCH(QList<int>, delays);
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        // The last argument places each delay: the first failure comes at the next poll, the
        // second at the one after it.
        for (int i = 0; i < delays.size(); ++i)
            rig.transport.failTransfersSlowly(Direction::Get, 6, delays[i], i + 1);
        const qint64 start = rig.clock.nowMs();
        unsigned char status[28];
        for (int poll = 1; poll <= delays.size(); ++poll) {
            QVERIFY(!rig.link.readStatus(status));
            // Only the last poll of a row may drop the link; after each earlier one it must still
            // stand.
            QCOMPARE(down.count(), poll < delays.size() ? 0 : 1);
        }
        QVERIFY(!rig.link.isConnected());
        // The simulated clock moves by the delays and nothing more, so a failing poll adds no wait
        // or repeat of its own.
        QCOMPARE(rig.clock.nowMs() - start, std::accumulate(delays.begin(), delays.end(), 0));
    }

    void goodPollOrNewConnectionStartsAFreshRun()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        unsigned char status[28];
        // Twice 9 failures of 0.4 s: only the good poll between keeps both
        // the count and the time under their limits.
        for (int run = 0; run < 2; ++run) {
            // Nine failures of 400 ms are 3600 ms. Without a fresh start the two runs would add up
            // to 18 failures and 7200 ms, beyond the five seconds.
            rig.transport.failTransfersSlowly(Direction::Get, 6, 400, 1, 9);
            for (int poll = 0; poll < 9; ++poll)
                QVERIFY(!rig.link.readStatus(status));
            QVERIFY(rig.link.readStatus(status));
        }
        QCOMPARE(down.count(), 0);

        // 9 failures, then a connection anew as another candidate joins.
        rig.transport.failTransfers(Direction::Get, 6, 1, 10);
        for (int poll = 0; poll < 9; ++poll)
            QVERIFY(!rig.link.readStatus(status));
        ForeignHidDevice other;
        rig.transport.plug(&other);
        rig.link.connect();
        // The tenth of the planned failures, but the first on the new connection: the nine before
        // it no longer count.
        QVERIFY(!rig.link.readStatus(status));
        QCOMPARE(down.count(), 0);
        QVERIFY(rig.link.isConnected());
    }

    // In update mode a poll is turned down without a transfer, so it says nothing about the open
    // handle. Twice the limit must leave the link standing.
    void pollsInUpdateModeAreNotCounted()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        rig.transport.clearLog();
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        unsigned char status[28];
        for (int poll = 0; poll < 2 * QCalibrator::FailedPollsBeforeReset; ++poll)
            QVERIFY(!rig.link.readStatus(status));
        QVERIFY(rig.transport.log().isEmpty());
        QCOMPARE(down.count(), 0);
        QVERIFY(rig.link.isConnected());
    }

    void unopenableInterfaceIsNotACandidate()
    {
        SimRig rig;
        rig.transport.plug(&rig.instrument);
        rig.transport.setAccessible(&rig.instrument, false);
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        rig.link.connect();
        QCOMPARE(up.count(), 0);
        // The interface is seen but reported apart from the candidates, so the tick has nothing to
        // search.
        QCOMPARE(rig.transport.inaccessibleCount(), 1);
    }

    // A search's message box runs the monitor's timer and the window's polls
    // in its own event loop. What they find waits for the search, whose
    // candidates keep their numbers, and the next tick after it acts on it.
    void ticksAndPollsInASearchBoxWait_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("connectedAfter"); // the search's tick
        QTest::addColumn<int>("upAfter");
        QTest::addColumn<bool>("connectedNext"); // the tick after it
        QTest::addColumn<int>("upNext");
        QTest::addColumn<int>("downNext");
        // Found by the search, then searched for again as the count rose.
        QTest::newRow("another candidate plugged") << "plug" << true << 1 << true << 2 << 0;
        // The search finds nothing and the link keeps what it held, until the
        // next tick sees the count fall.
        QTest::newRow("the instrument unplugged") << "unplug" << true << 0 << false << 0 << 1;
        // Not counted against the connection the search is replacing.
        QTest::newRow("polls failing") << "polls" << true << 1 << true << 1 << 0;
    }

    void ticksAndPollsInASearchBoxWait()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, connectedAfter);
        QFETCH(int, upAfter);
        QFETCH(bool, connectedNext);
        QFETCH(int, upNext);
        QFETCH(int, downNext);
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // A second candidate makes the next tick search again, and the
        // instrument's warning opens a box in the middle of that search.
        rig.instrument.setHello({0x55, 1, 0});
        ForeignHidDevice other;
        ForeignHidDevice third;
        rig.transport.plug(&other);
        QSignalSpy up(&rig.link, &QCalibrator::connected);
        QSignalSpy down(&rig.link, &QCalibrator::disconnected);
        int boxes = 0;
        // Stays at -1 if the box is never opened or a QVERIFY inside the lambda fails, as that
        // leaves only the lambda; the check after the tick then fails too.
        int hellosInBox = -1;
        rig.prompts.whileOpen = [&] {
            // Acts in the first box only, so a search started again by mistake cannot nest without
            // end; the count still shows it.
            if (++boxes > 1)
                return;
            // Compared with the number at the end of the box: a hello in between would mean that a
            // nested tick had started a search of its own.
            const int hellos = rig.transport.transferCount(Direction::Get, 5);
            if (meanwhile == QLatin1String("polls")) {
                // Exactly as many failures as would drop the link outside a search.
                rig.transport.failTransfers(Direction::Get, 6, 1,
                                            QCalibrator::FailedPollsBeforeReset);
                unsigned char status[28];
                for (int poll = 0; poll < QCalibrator::FailedPollsBeforeReset; ++poll)
                    QVERIFY(!rig.link.readStatus(status));
            } else {
                if (meanwhile == QLatin1String("plug"))
                    rig.transport.plug(&third);
                else
                    rig.transport.unplug(&rig.instrument);
                QVERIFY(rig.link.connect());
                QVERIFY(!rig.link.isConnected()); // nothing held while it searches
            }
            hellosInBox = rig.transport.transferCount(Direction::Get, 5) - hellos;
            // No signal may go out while the box is open; whatever happened is reported after it.
            QCOMPARE(up.count() + down.count(), 0);
        };
        rig.link.connect();
        QCOMPARE(boxes, 1);
        QCOMPARE(hellosInBox, 0);
        QCOMPARE(down.count(), 0);
        QCOMPARE(up.count(), upAfter);
        // In the unplug row this is still true without a connected signal: the old link is given
        // back, although the device has gone.
        QCOMPARE(rig.link.isConnected(), connectedAfter);

        rig.prompts.whileOpen = nullptr;
        // Traced by row: a third candidate takes the count from 2 to 3 and a second connected
        // signal follows; the unplugged instrument takes it from 2 to 1 and the link is dropped;
        // after the failing polls it is still 2 and nothing happens.
        rig.link.connect();
        QCOMPARE(up.count(), upNext);
        QCOMPARE(down.count(), downNext);
        QCOMPARE(rig.link.isConnected(), connectedNext);
    }
};

VRC_TEST(TestConnection)
#include "tst_connection.moc"
