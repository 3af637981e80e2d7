/*
 * Checks how PollCadence turns noted activity times and the present moment into a poll interval.
 * Each data row feeds its times in order to a new object and asks once, so no timer or waiting is
 * involved.
 */
#include "testmain.h"

#include "app/pollcadence.h"

#include <QTest>

class TestPollCadence : public QObject
{
    Q_OBJECT
private slots:
    void interval_data()
    {
        QTest::addColumn<QList<qint64>>("activities");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("interval");
        const int busy = PollCadence::BusyIntervalMs;
        const int idle = PollCadence::IdleIntervalMs;
        const qint64 span = PollCadence::BusySpanMs;
        QTest::newRow("nothing yet") << QList<qint64>() << qint64(0) << idle;
        QTest::newRow("at the activity") << QList<qint64> {500} << qint64(500) << busy;
        // The busy span is half open: one millisecond before its end still polls fast, the end
        // itself is idle. Later rows show that the span counts from the last activity, 2000, not
        // the first, 500.
        QTest::newRow("just inside the span") << QList<qint64> {500} << 500 + span - 1 << busy;
        QTest::newRow("span over") << QList<qint64> {500} << 500 + span << idle;
        QTest::newRow("long after") << QList<qint64> {500} << qint64(60000) << idle;
        QTest::newRow("a later activity extends it")
            << QList<qint64> {500, 2000} << 500 + span + 100 << busy;
        QTest::newRow("the last activity counts")
            << QList<qint64> {500, 2000} << 2000 + span << idle;
    }

    void interval()
    {
        QFETCH(QList<qint64>, activities);
        QFETCH(qint64, now);
        QFETCH(int, interval);
        PollCadence cadence;
        for (qint64 t : activities)
            cadence.noteActivity(t);
        QCOMPARE(cadence.intervalAt(now), interval);
    }
};

VRC_TEST(TestPollCadence)
#include "tst_pollcadence.moc"
