/*
 * Answers each history query from the bench's own store and, when a server is open, from that
 * server too, joining both answers into one order. The local store is asked first and passed over
 * when it is closed. The first store that fails ends the query with false, and its message is kept
 * for lastError().
 */
#include "labsync/labhistory.h"

#include <algorithm>

LabHistory::LabHistory(ResultsStore &local, LabStore *server)
    : m_local(local)
    , m_server(server)
{
}

// Returns false so that a caller can end with `return fail(...)`. A later success does not clear
// the text, so it means something only right after a false.
bool LabHistory::fail(const QString &error)
{
    m_error = error;
    return false;
}

namespace {
// Newest first, as both lists are: by start, then by id.
bool newer(const VerificationSession &a, const VerificationSession &b)
{
    if (a.startedUtc != b.startedUtc)
        return a.startedUtc > b.startedUtc;
    // The id settles equal starts, so two rows tie only when they are the same session; the merge
    // relies on that to find doubles.
    return a.id.toString(QUuid::WithoutBraces) > b.id.toString(QUuid::WithoutBraces);
}
} // namespace

bool LabHistory::listSessions(const SessionFilter &filter, const std::optional<SessionKey> &after,
                              int limit, QList<SessionSummary> &page)
{
    page.clear();
    if (!lab()) {
        if (m_local.isOpen() && !m_local.listSessions(filter, after, limit, page))
            return fail(m_local.lastError());
        return true;
    }
    // Pushed sessions come from the server's list, so only the unpushed are taken from here.
    SessionFilter unpushed = filter;
    unpushed.pendingOnly = true;
    QList<SessionSummary> local;
    QList<SessionSummary> server;
    // Each side is asked for a full `limit`, since the whole page may come from one of them.
    if (m_local.isOpen() && !m_local.listSessions(unpushed, after, limit, local))
        return fail(m_local.lastError());
    if (!m_server->listSessions(filter, after, limit, server))
        return fail(m_server->lastError());
    // Both pages are in the same order: merged, the first `limit` are the
    // page, and a key on both sides is the bench's own unpushed state.
    auto l = local.begin();
    auto s = server.begin();
    while (page.size() < limit && (l != local.end() || s != server.end())) {
        // A tie takes the local row and skips the server's. With limit 3, local rows 10:05 and
        // 09:00 and server rows 10:05 (same id) and 09:30 give the local 10:05, then 09:30, then
        // 09:00.
        if (s == server.end() || (l != local.end() && !newer(s->session, l->session))) {
            if (s != server.end() && s->session.id == l->session.id)
                ++s;
            SessionSummary row = *l++;
            row.bench = bench();
            page.append(row);
        } else {
            page.append(*s++);
        }
    }
    return true;
}

bool LabHistory::loadSession(const QUuid &id, std::optional<VerificationSession> &session,
                             QString *bench)
{
    session.reset();
    if (m_local.isOpen() && !m_local.loadSession(id, session))
        return fail(m_local.lastError());
    if (session) {
        // Here and pushed, it is the same; unpushed, this bench's is the newer.
        if (bench)
            *bench = this->bench();
        return true;
    }
    // True with `session` empty means not found, not a failure.
    if (!lab())
        return true;
    if (!m_server->loadSession(id, session, bench))
        return fail(m_server->lastError());
    return true;
}

bool LabHistory::findSessionsByIdPrefix(const QString &hexPrefix, QList<QUuid> &ids)
{
    ids.clear();
    if (m_local.isOpen() && !m_local.findSessionsByIdPrefix(hexPrefix, ids))
        return fail(m_local.lastError());
    if (!lab())
        return true;
    QList<QUuid> there;
    if (!m_server->findSessionsByIdPrefix(hexPrefix, there))
        return fail(m_server->lastError());
    for (const QUuid &id : std::as_const(there)) {
        if (!ids.contains(id))
            ids.append(id);
    }
    // Appending the server's ids leaves the joined list in no common order.
    std::sort(ids.begin(), ids.end(), [](const QUuid &a, const QUuid &b) {
        return a.toString(QUuid::WithoutBraces) < b.toString(QUuid::WithoutBraces);
    });
    return true;
}
