/*
 * Tests how the settings image travels between the instrument and the copy held by the link, with
 * faults injected into a simulated transport. A read gets the image in chunks with report 7 and
 * then a checksum with report 11, and starts over after a bad attempt until a limit is reached. A
 * write sends the chunks with report 7 and commits them with a single report 9. The cases count
 * transfers and pauses, then compare the images: a failed read must leave the held copy alone, a
 * failed write the stored one.
 */
#include "simrig.h"
#include "testmain.h"

#include <QTest>
#include <QtEndian>

using Direction = SimulatedTransport::Direction;

namespace {

// 12380 bytes in chunks of 32: 386 full chunks cover 12352 bytes, and one more carries the last
// 28.
constexpr int Chunks = 387;

// A connected rig whose instrument then changes its image, so that a second
// read can be told apart from the first.
struct ReadRig : SimRig
{
    // Connecting already reads the image once. The log and the waits are cleared after that and
    // belong to the tested read alone, but transferCount() goes on counting, which is why several
    // cases expect "1 +" something.
    ReadRig()
    {
        connectInstrument();
        firstImage = held();
        setImageU32(instrument.storedImage().data(), ImageLayout::SerialNumber, 424242);
        transport.clearLog();
        waits.clear();
    }
    QByteArray firstImage;
};

} // namespace

class TestSettingsTransfer : public QObject
{
    Q_OBJECT
private slots:
    void checksumThatNeverMatchesGivesUpAfter51Attempts()
    {
        ReadRig rig;
        rig.transport.tamperReplies(11, Tampers::checksumOffBy(1));
        QVERIFY(!rig.link.readSettings());
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11), 1 + 51);
        // A list of 51 pauses of 50 each, so the last failed attempt is followed by a pause too.
        QCOMPARE(rig.waits, QList<int>(51, 50));
        QCOMPARE(rig.prompts.shown.size(), 1);
        QCOMPARE(rig.prompts.shown[0].text, QStringLiteral("Cannot read settings from VRC!"));
        QCOMPARE(rig.held(), rig.firstImage); // the failed read changed nothing
    }

    void successOnTheLastAttempt()
    {
        ReadRig rig;
        // Replies 1 to 50, counted from here, are wrong; the 51st is the last one the link would
        // ask for.
        rig.transport.tamperReplies(11, Tampers::checksumOffBy(-3), 1, 50);
        QVERIFY(rig.link.readSettings());
        QVERIFY(rig.prompts.shown.isEmpty());
        QCOMPARE(rig.waits.size(), 50);
        QCOMPARE(rig.held(), rig.stored());
    }

    void wrongMarkersRetryWithoutPause()
    {
        ReadRig rig;
        rig.transport.tamperReplies(11, Tampers::wrongChecksumMarkers(), 1, 3);
        QVERIFY(rig.link.readSettings());
        // Five whole reads: one by the connection, three refused for their markers and the good
        // one.
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7), 387 * 5);
        QVERIFY(rig.waits.isEmpty());
        QCOMPARE(rig.held(), rig.stored());
    }

    void failedFirstChunkRestartsTheAttempt()
    {
        ReadRig rig;
        const int before = rig.transport.transferCount(Direction::Get, 7);
        rig.transport.failTransfers(Direction::Get, 7, 1);
        QVERIFY(rig.link.readSettings());
        // The first attempt ends at its failed get and asks for no checksum; the second fetches
        // all 387 chunks again.
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7) - before, 1 + Chunks);
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11), 1 + 1);
        QVERIFY(rig.waits.isEmpty());
        QCOMPARE(rig.held(), rig.stored());
    }

    void transfersAreAnnouncedBeforeAnyMessage()
    {
        // The window shows a wait cursor between the two signals; the message
        // about a failed read must come after it is gone.
        ReadRig rig;
        QList<QString> events;
        QObject::connect(&rig.link, &QCalibrator::imageTransferStarted,
                         [&] { events << QStringLiteral("started"); });
        QObject::connect(&rig.link, &QCalibrator::imageTransferFinished, [&] {
            events << QStringLiteral("finished, %1 shown").arg(rig.prompts.shown.size());
        });
        rig.transport.tamperReplies(11, Tampers::checksumOffBy(1));
        QVERIFY(!rig.link.readSettings());
        QCOMPARE(rig.prompts.shown.size(), 1);
        rig.transport.clearFaults();
        QVERIFY(rig.link.writeSettings());
        // The first "finished" counts 0 because the message came after the signal. The second
        // counts 1 only because that same message is still listed; the write added none.
        QCOMPARE(events,
                 QStringList({"started", "finished, 0 shown", "started", "finished, 1 shown"}));
    }

    void bytesNoReplyPlacedKeepTheHeldValues()
    {
        // Chunk 0 arrives empty on the first attempt: the new serial number in
        // it is missing and the checksum fails; chunk 3 arrives empty on every
        // attempt, so its bytes stay the held ones, which the instrument shares.
        ReadRig rig;
        // A reply that places no bytes does not end the attempt; the checksum decides at its end.
        rig.transport.tamperReplies(7, Tampers::chunkPlacedAt(0, 0), 1, 1);
        // Replies are counted from 1, so chunk 3 is reply 4, and reply 387 + 4 = 391 in the second
        // attempt.
        rig.transport.tamperReplies(7, Tampers::chunkPlacedAt(3 * 32, 0), 4, 1);
        rig.transport.tamperReplies(7, Tampers::chunkPlacedAt(3 * 32, 0), Chunks + 4, 1);
        QVERIFY(rig.link.readSettings());
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11), 1 + 2);
        QCOMPARE(rig.held(), rig.stored());
    }

    void hostileChunkRepliesFailTheAttempt_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::newRow("negative offset") << -1 << 32;
        QTest::newRow("negative length") << 0 << -1;
        QTest::newRow("longer than a chunk") << 0 << 33;
        // 12352 + 32 = 12384 is four bytes past the end; the real last chunk has a length of 28.
        QTest::newRow("past the image end") << 12352 << 32;
        QTest::newRow("far past the end") << 32767 << 32;
    }

    void hostileChunkRepliesFailTheAttempt()
    {
        QFETCH(int, offset);
        QFETCH(int, length);
        ReadRig rig;
        // Only the 100th reply is bad. The attempt is dropped there, before its checksum, so the
        // connection and the good attempt account for both checksum gets.
        rig.transport.tamperReplies(7, Tampers::chunkPlacedAt(offset, length), 100, 1);
        QVERIFY(rig.link.readSettings());
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11), 1 + 1);
        QCOMPARE(rig.held(), rig.stored());

        // Hostile for good: the read fails and the held copy stays as it was.
        rig.transport.tamperReplies(7, Tampers::chunkPlacedAt(offset, length), 5);
        // The first attempt stops at its fifth chunk, the later ones at their first. None reaches
        // the checksum, so its count stays at 2, and the held copy is still the one from the good
        // read above.
        QVERIFY(!rig.link.readSettings());
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11), 2);
        QCOMPARE(rig.prompts.shown.size(), 1);
        QCOMPARE(rig.held(), rig.stored());
    }

    void faultAtEveryTransferOfARead()
    {
        // 387 chunk reads and one checksum read: each may fail once.
        for (int n = 1; n <= Chunks + 1; ++n) {
            // Up to 387, n picks the chunk get that fails; 388 stands for the checksum get.
            // Positions count from the moment the fault is set, so the chunks read while
            // connecting do not shift them.
            ReadRig rig;
            if (n <= Chunks)
                rig.transport.failTransfers(Direction::Get, 7, n);
            else
                rig.transport.failTransfers(Direction::Get, 11, 1);
            QVERIFY2(rig.link.readSettings(), qPrintable(QString::number(n)));
            QCOMPARE(rig.held(), rig.stored());
            QVERIFY(rig.prompts.shown.isEmpty());
        }
    }

    void faultAtEveryTransferOfAFailedRead()
    {
        // From transfer n on the instrument stops answering: the read fails and
        // the held copy is the one from before, whatever the partial reads brought.
        for (int n = 1; n <= Chunks + 1; ++n) {
            ReadRig rig;
            if (n <= Chunks)
                rig.transport.failTransfers(Direction::Get, 7, n, SimulatedTransport::Forever);
            else
                rig.transport.failTransfers(Direction::Get, 11, 1, SimulatedTransport::Forever);
            QVERIFY2(!rig.link.readSettings(), qPrintable(QString::number(n)));
            // With n = 388 all chunks have arrived and just the checksum is missing; even then the
            // new bytes must not reach the held copy.
            QCOMPARE(rig.held(), rig.firstImage);
            QCOMPARE(rig.prompts.shown.size(), 1);
        }
    }

    // Each request to a silent instrument runs into the kernel's timeout.
    void silentInstrumentGivesUpAfterThreeAttempts()
    {
        ReadRig rig;
        const qint64 start = rig.clock.nowMs();
        rig.transport.failTransfersSlowly(Direction::Get, 7, 5000, 1, SimulatedTransport::Forever);
        rig.transport.failTransfersSlowly(Direction::Get, 11, 5000, 1, SimulatedTransport::Forever);
        QVERIFY(!rig.link.readSettings());
        const QList<SimulatedTransport::Transfer> log = rig.transport.log();
        // Each attempt ends at its first chunk get, so three attempts make three transfers and
        // 15000 ms on the rig's clock, with no pause in between.
        QCOMPARE(log.size(), 3);
        for (const SimulatedTransport::Transfer &t : log) {
            QVERIFY(t.direction == Direction::Get && !t.ok);
            QCOMPARE(int(t.bytes[0]), 7);
        }
        QCOMPARE(rig.clock.nowMs() - start, 3 * 5000);
        QCOMPARE(rig.prompts.shown.size(), 1);
        QCOMPARE(rig.prompts.shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(rig.prompts.shown[0].text, QStringLiteral("Cannot read settings from VRC!"));
        QCOMPARE(rig.held(), rig.firstImage);
    }

    // One letter per attempt: F a chunk get fails, K the checksum get fails,
    // B a chunk reply lands outside the image, M wrong checksum markers, C a
    // checksum mismatch. The attempt after the script reads cleanly.
    void onlyUnansweredAttemptsCountTowardGivingUp_data()
    {
        // The limit is three attempts in which a get fails, in a row or not: in the last row these
        // are the 2nd, 6th and 10th letters. Bad replies (B, M, C) neither count nor reset the
        // count.
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("read");
        QTest::newRow("two unanswered, then a good read") << "FF" << true;
        QTest::newRow("third unanswered") << "FKF" << false;
        QTest::newRow("bad replies in between") << "BFMBCKBMC" << true;
        QTest::newRow("third unanswered among bad replies") << "BFMBCKBMCF" << false;
    }

    void onlyUnansweredAttemptsCountTowardGivingUp()
    {
        QFETCH(QString, script);
        QFETCH(bool, read);
        ReadRig rig;
        // Gets planned so far: they place the next fault and end up as the expected totals. For
        // "FKF" the first F fails chunk get 1, K brings the chunk gets to 388 and fails checksum
        // get 1, and the last F fails chunk get 389. That makes 389 chunk gets and one checksum
        // get.
        int chunkGets = 0;
        int checksumGets = 0;
        for (const QChar step : script) {
            const char c = step.toLatin1();
            if (c == 'F')
                rig.transport.failTransfers(Direction::Get, 7, chunkGets + 1);
            else if (c == 'B')
                rig.transport.tamperReplies(7, Tampers::chunkPlacedAt(-1, 32), chunkGets + 1, 1);
            // Both faults hit the first chunk of an attempt, which ends there without a checksum
            // get.
            if (c == 'F' || c == 'B') {
                ++chunkGets;
                continue;
            }
            chunkGets += Chunks;
            ++checksumGets;
            if (c == 'K')
                rig.transport.failTransfers(Direction::Get, 11, checksumGets);
            else if (c == 'M')
                rig.transport.tamperReplies(11, Tampers::wrongChecksumMarkers(), checksumGets, 1);
            else
                rig.transport.tamperReplies(11, Tampers::checksumOffBy(1), checksumGets, 1);
        }
        if (read) {
            chunkGets += Chunks;
            ++checksumGets;
        }
        const int chunksBefore = rig.transport.transferCount(Direction::Get, 7);
        const int checksumsBefore = rig.transport.transferCount(Direction::Get, 11);

        QCOMPARE(rig.link.readSettings(), read);
        QCOMPARE(rig.transport.transferCount(Direction::Get, 7) - chunksBefore, chunkGets);
        QCOMPARE(rig.transport.transferCount(Direction::Get, 11) - checksumsBefore, checksumGets);
        QCOMPARE(rig.waits.size(), int(script.count(QLatin1Char('C'))));
        QCOMPARE(rig.prompts.shown.size(), read ? 0 : 1);
        QCOMPARE(rig.held(), read ? rig.stored() : rig.firstImage);
    }

    void writeSendsEveryChunkThenOneCommit()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // Changes only the held copy; the instrument keeps its old number until the write is
        // committed.
        rig.link.setSerialNumber(7654321);
        rig.transport.clearLog();
        rig.waits.clear();

        QVERIFY(rig.link.writeSettings());
        const QList<QByteArray> chunks = rig.transport.sent(7);
        QCOMPARE(chunks.size(), Chunks);
        const QByteArray image = rig.held();
        for (int k = 0; k < Chunks; ++k) {
            const QByteArray &c = chunks[k];
            const int offset = 32 * k;
            const int length = k == Chunks - 1 ? 28 : 32;
            // One byte for the report number, two for the offset, two for the length and room for
            // 32 data bytes. The last report is just as long but uses 28 of them, so the length
            // field has to say so.
            QCOMPARE(c.size(), 37);
            QCOMPARE(int(c[0]), 7);
            QCOMPARE(qFromLittleEndian<quint16>(c.constData() + 1), quint16(offset));
            QCOMPARE(qFromLittleEndian<quint16>(c.constData() + 3), quint16(length));
            QCOMPARE(c.mid(5, length), image.mid(offset, length));
        }
        QCOMPARE(rig.transport.sent(9), QList<QByteArray> {QByteArray::fromHex("09020000000000")});
        QCOMPARE(rig.transport.log().last().bytes, QByteArray::fromHex("09020000000000"));
        QCOMPARE(rig.waits, QList<int>(Chunks, 2));
        QCOMPARE(rig.stored(), image);
    }

    void writeKeepsTheBytesItDoesNotInterpret()
    {
        SimRig rig;
        unsigned char *image = rig.instrument.storedImage().data();
        // Set before connecting, so that the held copy takes these bytes over. Each value follows
        // from the position, such as 0xA3 for byte 19 and 0xAB for byte 12379.
        for (int i : {0, 1, 2, 3, 16, 17, 18, 19, ImageLayout::ImageSize - 1})
            image[i] = uchar(0xA0 + i % 16);
        QVERIFY(rig.connectInstrument());
        const QByteArray before = rig.stored();
        rig.link.setSerialNumber(1000001);
        QVERIFY(rig.link.writeSettings());
        QByteArray expected = before;
        qToLittleEndian<quint32>(1000001, expected.data() + ImageLayout::SerialNumber);
        QCOMPARE(rig.stored(), expected);
    }

    void faultAtEveryTransferOfAWrite()
    {
        for (int n = 1; n <= Chunks + 1; ++n) {
            SimRig rig;
            QVERIFY(rig.connectInstrument());
            const QByteArray before = rig.stored();
            rig.link.setSerialNumber(555);
            rig.transport.clearLog();
            rig.waits.clear();
            if (n <= Chunks)
                rig.transport.failTransfers(Direction::Set, 7, n);
            else
                rig.transport.failTransfers(Direction::Set, 9, 1);

            // A write is not retried: one failed chunk ends it without a commit. With n = 388 the
            // commit itself fails, and the 387 chunks already sent must not take effect.
            QVERIFY2(!rig.link.writeSettings(), qPrintable(QString::number(n)));
            if (n <= Chunks) {
                QCOMPARE(rig.transport.sent(7).size(), n);
                QCOMPARE(rig.waits.size(), n); // the pause follows the failed chunk too
                QVERIFY(rig.transport.sent(9).isEmpty());
            } else {
                QCOMPARE(rig.transport.sent(9).size(), 1);
            }
            QCOMPARE(rig.stored(), before); // nothing committed
        }
    }
};

VRC_TEST(TestSettingsTransfer)
#include "tst_settingstransfer.moc"
