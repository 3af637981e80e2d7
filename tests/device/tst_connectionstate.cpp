/*
 * Drives ConnectionState on its own, with no link or instrument behind it. One helper brings a
 * fresh object into a chosen kind through the class's own transitions; the table tests then apply
 * one transition, or ask for one tick decision, and compare the outcome. The last two tests walk
 * longer sequences to show what outlasts a search or a loss: the kind held before, the count of
 * failed polls and the reported mode.
 */
#include "device/connectionstate.h"
#include "testmain.h"

#include <QTest>

#include <functional>

using Kind = ConnectionState::Kind;
using Tick = ConnectionState::Tick;

namespace {

// The transition test loops over this hand-written list, so a new kind must be added here or its
// pairs go unchecked.
const QList<Kind> allKinds {Kind::Searching, Kind::Absent, Kind::Probing, Kind::Connected,
                            Kind::UpdateMode};

// A state of `kind` as the monitor reaches it, with one candidate seen.
ConnectionState stateOf(Kind kind)
{
    ConnectionState state;
    // A fresh object is already Searching, and beginSearch alone leaves it Probing, so neither
    // kind needs a branch of its own below.
    if (kind != Kind::Searching)
        state.beginSearch(1);
    if (kind == Kind::Absent)
        state.searchFailed();
    else if (kind == Kind::Connected || kind == Kind::UpdateMode)
        state.found(kind == Kind::UpdateMode);
    return state;
}

} // namespace

class TestConnectionState : public QObject
{
    Q_OBJECT
private slots:
    // A transition from any other state than its own changes nothing, so a
    // call nested in a message box cannot mix two states.
    void transitionsApplyOnlyFromTheirStates()
    {
        // `from` holds the kinds the transition must accept and `to` the kind it must then lead
        // to. From a kind outside `from`, apply must return false.
        struct Row
        {
            const char *name;
            std::function<bool(ConnectionState &)> apply;
            QList<Kind> from;
            Kind to;
        };
        // searchFailed leads to Absent here because stateOf(Probing) began its search with nothing
        // held. A search begun while connected falls back to Connected instead, as
        // failedSearchKeepsWhatWasHeld shows.
        const QList<Row> rows {
            {"beginSearch",
             [](ConnectionState &s) { return s.beginSearch(2); },
             {Kind::Searching, Kind::Absent, Kind::Connected, Kind::UpdateMode},
             Kind::Probing},
            {"found, normal",
             [](ConnectionState &s) { return s.found(false); },
             {Kind::Probing},
             Kind::Connected},
            {"found, update",
             [](ConnectionState &s) { return s.found(true); },
             {Kind::Probing},
             Kind::UpdateMode},
            {"searchFailed",
             [](ConnectionState &s) { return s.searchFailed(); },
             {Kind::Probing},
             Kind::Absent},
            {"lose",
             [](ConnectionState &s) { return s.lose(0); },
             {Kind::Absent, Kind::Connected, Kind::UpdateMode},
             Kind::Absent},
            {"drop",
             [](ConnectionState &s) { return s.drop(); },
             {Kind::Connected, Kind::UpdateMode},
             Kind::Searching},
        };
        for (const Row &row : rows) {
            for (Kind start : allKinds) {
                // Each pair needs a state of its own, since a transition that applied would change
                // the start of the next one.
                ConnectionState state = stateOf(start);
                const bool applies = row.from.contains(start);
                const QByteArray what
                    = QByteArray(row.name) + " from kind " + QByteArray::number(int(start));
                QVERIFY2(row.apply(state) == applies, what.constData());
                QVERIFY2(state.kind() == (applies ? row.to : start), what.constData());
                QCOMPARE(state.isConnected(),
                         state.kind() == Kind::Connected || state.kind() == Kind::UpdateMode);
                // Update mode counts as connected but has no poll counter, so a caller must test
                // the pointer and not rely on isConnected().
                QCOMPARE(state.failedPolls() != nullptr, state.kind() == Kind::Connected);
            }
        }
    }

    void ticks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("found");
        QTest::addColumn<Tick>("tick");
        // stateOf() begins its search with 1 candidate, so in these rows 0 means fewer, 1 the same
        // and 2 more.
        QTest::newRow("searching, none found") << Kind::Searching << 0 << Tick::Search;
        QTest::newRow("absent, same") << Kind::Absent << 1 << Tick::Nothing;
        QTest::newRow("absent, fewer") << Kind::Absent << 0 << Tick::Lose;
        QTest::newRow("connected, more") << Kind::Connected << 2 << Tick::Search;
        QTest::newRow("update mode, fewer") << Kind::UpdateMode << 0 << Tick::Lose;
        // The search goes on with the candidates it listed.
        QTest::newRow("probing, fewer") << Kind::Probing << 0 << Tick::Nothing;
        QTest::newRow("probing, more") << Kind::Probing << 2 << Tick::Nothing;
    }

    void ticks()
    {
        QFETCH(Kind, kind);
        QFETCH(int, found);
        QFETCH(Tick, tick);
        QVERIFY(stateOf(kind).tick(found) == tick);
    }

    // A search that connects nothing leaves held what was held, at the count
    // it found and with the polls that had failed so far.
    void failedSearchKeepsWhatWasHeld()
    {
        ConnectionState state = stateOf(Kind::Connected);
        // failedPolls() points at the live counter, so the 3 is written into the state itself.
        state.failedPolls()->count = 3;
        QVERIFY(state.beginSearch(2));
        QVERIFY(!state.isConnected());
        QVERIFY(!state.failedPolls());
        QVERIFY(state.searchFailed());
        QVERIFY(state.kind() == Kind::Connected);
        QCOMPARE(state.failedPolls()->count, 3);
        // The failed search took over its count of 2. Had the old 1 stayed, this tick would ask
        // for the same search again, as the row "connected, more" does.
        QVERIFY(state.tick(2) == Tick::Nothing);

        // A connection anew starts a fresh run.
        QVERIFY(state.beginSearch(3));
        QVERIFY(state.found(false));
        QCOMPARE(state.failedPolls()->count, 0);
    }

    // The mode of the instrument that left stays what the link reports until
    // another one connects.
    void updateModeOutlastsTheInstrument()
    {
        ConnectionState state = stateOf(Kind::UpdateMode);
        QVERIFY(state.isUpdateMode());
        QVERIFY(state.drop());
        QVERIFY(state.isUpdateMode());
        QVERIFY(state.beginSearch(1));
        QVERIFY(state.isUpdateMode());
        QVERIFY(state.searchFailed());
        // After drop() nothing is held, so the failed search ended in Absent, which lose()
        // accepts.
        QVERIFY(state.lose(0));
        QVERIFY(state.isUpdateMode());
        QVERIFY(state.beginSearch(1));
        QVERIFY(state.found(false));
        QVERIFY(!state.isUpdateMode());
        QVERIFY(state.lose(0));
        QVERIFY(!state.isUpdateMode());
    }
};

VRC_TEST(TestConnectionState)
#include "tst_connectionstate.moc"
