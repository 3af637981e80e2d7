#pragma once

#include <chrono>
#include <variant>

// The connection monitor's state: one alternative at a time, each holding only
// what is true of it (a count of candidates once one was seen, a run of failed
// polls only while connected in the normal mode). Every transition checks the
// state it starts from and changes nothing from any other, so a call nested in
// a message box, or in the events a firmware transfer lets run, cannot leave
// two states mixed. Adding a state: its alternative here, its row in
// tst_connectionstate.
class ConnectionState
{
public:
    enum class Kind {
        Searching, // nothing held and no count seen: the next tick searches
        Absent, // nothing held: a tick acts only on a change in the count
        Probing, // a search goes through the candidates; ticks nested in it wait
        Connected, // an instrument in its normal mode
        UpdateMode, // an instrument in its firmware update mode
    };

    // What a monitor tick that found `count` candidates calls for.
    enum class Tick { Nothing, Search, Lose };

    // Status polls that failed in a row while connected.
    struct FailedPolls
    {
        int count = 0;
        std::chrono::milliseconds time {0};
    };

    Kind kind() const { return Kind(m_state.index()); }
    bool isConnected() const { return kind() == Kind::Connected || kind() == Kind::UpdateMode; }
    // The mode the instrument held last is in, or was in when it left: until
    // another connects, the link still takes no status polls after one that
    // left in its update mode.
    bool isUpdateMode() const;
    Tick tick(int count) const;

    // The transitions; each returns whether it applied.
    // Any state but Probing: a search through `count` candidates begins.
    bool beginSearch(int count);
    // Probing: the search connected an instrument.
    bool found(bool updateMode);
    // Probing: the search connected nothing; back to the state before it, at
    // the count it found (a connection held before stays held).
    bool searchFailed();
    // Absent, Connected, UpdateMode: fewer candidates than before.
    bool lose(int count);
    // Connected, UpdateMode: the instrument is let go; the next tick searches.
    bool drop();

    // The run of failed polls, only while connected in the normal mode.
    FailedPolls *failedPolls();

private:
    struct Searching
    {
        bool leftInUpdateMode;
    };
    struct Absent
    {
        int count;
        bool leftInUpdateMode;
    };
    struct Connected
    {
        int count;
        FailedPolls failed;
    };
    struct UpdateMode
    {
        int count;
    };
    using Settled = std::variant<Absent, Connected, UpdateMode>;
    struct Probing
    {
        Settled otherwise; // where the search ends if it connects nothing
    };
    // In the order of Kind.
    using State = std::variant<Searching, Absent, Probing, Connected, UpdateMode>;

    State m_state = Searching {false};
};
