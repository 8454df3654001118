#pragma once

#include "support/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace devires {

class Database;
class Medium;
class Messages;
struct Session;

// "OK" of the Eksport window: writes the entries and loft games of a week
// as the entries file "ANM<loft><week>.TXT" for the club program. The file is
// written beside its target and renamed into place, so a failed export
// never leaves part of a file under that name.
class EntriesExport {
public:
    // `medium` is where the file is written, the disk when none is given.
    EntriesExport(Session &session, Messages &messages, Medium *medium = nullptr)
        : m_session(session), m_messages(messages), m_medium(medium)
    {
    }

    // `weekText` as typed (digits); `folder` as chosen, with a drive letter
    // ("A:\", "C:\Data") or as a path of this system. Sets the session's
    // current week first. Done with "Eksport færdig. ..."; Refused with
    // "Angiv uge." for an empty week, with the reason for a diskette drive
    // that holds the program's own files (before any question), and without
    // a text when the user said No to the diskette or overwrite question;
    // Failed with the reason.
    Outcome run(const QString &weekText, const QString &folder);

    // The full name of the file, as the completion note gives it.
    const QString &fileName() const { return m_fileName; }

    // The lines of the file: the header record, one record per entry and
    // per loft game of the week whose race exists; std::nullopt with *error
    // when the database cannot be read, has no Generelt row, or holds a text
    // that the file's code page cannot carry (the record and field named).
    static std::optional<QStringList> lines(Database &db, int week, QString *loftNumber, QString *error);

private:
    // The diskette rule: the root of A: is emptied, after a Yes, before
    // anything is written there; never a root that holds the program's files.
    // `drive` is "A:", as the messages name it.
    Outcome clearDiskette(const QString &drive, const QString &localRoot);

    Session &m_session;
    Messages &m_messages;
    Medium *m_medium;
    QString m_fileName;
};

} // namespace devires
