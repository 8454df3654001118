#pragma once

#include "support/Messages.h"

#include <QString>

namespace devires {

// What a procedure did, for its caller to present: a window shows it through
// Messages, the command line prints it and picks its exit code from it.
struct Outcome {
    enum class Status {
        Done,    // the work was done; `text` may hold a completion note
        Refused, // nothing was changed: the procedure would not run (a file of
                 // another format, a database in use, a broken template)
        Failed,  // the work went wrong; what was kept is said in `text`
    };

    Status status = Status::Done;
    QString text;   // Danish, for the user; empty when he has been told already
    QString detail; // the technical reason (SQLite's or the system's text)
    Messages::Icon icon = Messages::Icon::Information; // of a completion note

    bool ok() const { return status == Status::Done; }
    // The text, then the detail after a blank line.
    QString message() const
    {
        if (detail.isEmpty())
            return text;
        if (text.isEmpty())
            return detail;
        return text + QStringLiteral("\r\n\r\n") + detail;
    }

    static Outcome done(const QString &text = {}, Messages::Icon icon = Messages::Icon::Information)
    {
        return {Status::Done, text, {}, icon};
    }
    static Outcome refused(const QString &text, const QString &detail = {}) { return {Status::Refused, text, detail}; }
    static Outcome failed(const QString &text, const QString &detail = {}) { return {Status::Failed, text, detail}; }
};

// Shows an outcome in the system's usual box: a completion note under "Info",
// a refusal or failure under "Fejl". Nothing when there is nothing to say.
inline void tell(Messages &messages, const Outcome &outcome)
{
    const QString text = outcome.message();
    if (text.isEmpty())
        return;
    if (outcome.ok())
        messages.info(text, outcome.icon);
    else
        messages.error(text);
}

} // namespace devires
