/*
 * Decides what a monitor tick calls for and moves between the connection states. tick() itself
 * changes nothing; beginSearch() wraps the state to fall back on in Probing, and found() or
 * searchFailed() unwraps it, taking the count from there.
 */
#include "device/connectionstate.h"

#include <type_traits>

namespace {
// Joins lambdas into one visitor; an alternative that no lambda accepts fails to compile.
template<typename... Fs> struct Overloaded : Fs...
{
    using Fs::operator()...;
};
template<typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

template<typename Variant> int countOf(const Variant &state)
{
    return std::visit([](const auto &s) { return s.count; }, state);
}
} // namespace

bool ConnectionState::isUpdateMode() const
{
    const auto inUpdateMode = Overloaded {
        [](const Searching &s) { return s.leftInUpdateMode; },
        [](const Absent &s) { return s.leftInUpdateMode; },
        [](const Probing &) { return false; }, // asked of where the search would end
        [](const Connected &) { return false; },
        [](const UpdateMode &) { return true; },
    };
    // Settled cannot hold a Probing, so one step inwards is enough.
    if (const auto *probing = std::get_if<Probing>(&m_state))
        return std::visit(inUpdateMode, probing->otherwise);
    return std::visit(inUpdateMode, m_state);
}

ConnectionState::Tick ConnectionState::tick(int count) const
{
    // With a stored count of 2, finding 1 gives Lose, 3 gives Search and 2 gives Nothing.
    return std::visit(
        [count](const auto &state) {
            using S = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<S, Searching>)
                return Tick::Search;
            else if constexpr (std::is_same_v<S, Probing>)
                return Tick::Nothing; // the search goes on with the candidates it listed
            else if (count == state.count)
                return Tick::Nothing;
            else
                return count < state.count ? Tick::Lose : Tick::Search;
        },
        m_state);
}

bool ConnectionState::beginSearch(int count)
{
    // Searching and Absent both fall back to Absent at the new count, so after a failed search the
    // next one waits for more candidates.
    Settled otherwise = Absent {count, isUpdateMode()};
    if (std::holds_alternative<Probing>(m_state))
        return false;
    // The run of failed polls is carried along, so a search that finds nothing does not reset it.
    if (const auto *connected = std::get_if<Connected>(&m_state))
        otherwise = Connected {count, connected->failed};
    else if (std::holds_alternative<UpdateMode>(m_state))
        otherwise = UpdateMode {count};
    m_state = Probing {otherwise};
    return true;
}

bool ConnectionState::found(bool updateMode)
{
    const auto *probing = std::get_if<Probing>(&m_state);
    if (!probing)
        return false;
    const int count = countOf(probing->otherwise);
    m_state = updateMode ? State {UpdateMode {count}} : State {Connected {count, {}}};
    return true;
}

bool ConnectionState::searchFailed()
{
    const auto *probing = std::get_if<Probing>(&m_state);
    if (!probing)
        return false;
    // Copied out first: assigning to m_state destroys the Probing that holds `otherwise`.
    State otherwise = std::visit([](const auto &s) { return State {s}; }, probing->otherwise);
    m_state = std::move(otherwise);
    return true;
}

bool ConnectionState::lose(int count)
{
    if (kind() == Kind::Searching || kind() == Kind::Probing)
        return false;
    // isUpdateMode() is evaluated before the assignment, so it still describes the state being
    // left.
    m_state = Absent {count, isUpdateMode()};
    return true;
}

bool ConnectionState::drop()
{
    if (!isConnected())
        return false;
    m_state = Searching {isUpdateMode()};
    return true;
}

ConnectionState::FailedPolls *ConnectionState::failedPolls()
{
    // The pointer leads into m_state, so it must not be kept across a transition.
    auto *connected = std::get_if<Connected>(&m_state);
    return connected ? &connected->failed : nullptr;
}
