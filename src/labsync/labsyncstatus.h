#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaType>
#include <QString>

// Where pushing the bench's outbox to the lab's results server stands.
struct LabSyncStatus
{
    enum class State {
        Off, // no server configured
        Connecting,
        Sending,
        AllSent, // nothing waits (refused entries aside)
        Waiting, // the last push failed; tried again at nextTry
        NotAnswering // a push waits on a server that stopped answering
    };
    State state = State::Off;
    int unpushed = 0; // entries not on the server, refused ones included
    int refused = 0; // never to be pushed: the server holds other content
    QString error; // why it waits, or else the newest refusal
    QDateTime nextTry; // when Waiting

    bool operator==(const LabSyncStatus &o) const
    {
        return state == o.state && unpushed == o.unpushed && refused == o.refused
            && error == o.error && nextTry == o.nextTry;
    }
    bool operator!=(const LabSyncStatus &o) const { return !(*this == o); }
};
Q_DECLARE_METATYPE(LabSyncStatus)

// How a status reads in the status bar, and its longer tooltip.
namespace LabSyncText {
QString line(const LabSyncStatus &status);
QString details(const LabSyncStatus &status);
} // namespace LabSyncText
