#pragma once

#include "support/Medium.h"
#include "support/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

#include <unistd.h>

// A medium whose folder holds at most `capacity` bytes: a write that does
// not fit writes what fits and then fails with ENOSPC, as a full drive does.
// Files outside the folder are written as on the real disk.
class SmallMedium final : public devires::Medium {
public:
    SmallMedium(const QString &folder, qint64 capacity) : m_folder(QDir(folder).absolutePath()), m_capacity(capacity) {}

    qint64 writeSome(QFile &file, const char *data, qint64 size) override
    {
        const QFileInfo info(file.fileName());
        if (info.absolutePath() != m_folder)
            return ::write(file.handle(), data, size_t(size));
        qint64 used = 0;
        for (const QFileInfo &f : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden))
            used += f.size();
        const qint64 room = m_capacity - used;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(file.handle(), data, size_t(std::min(room, size)));
    }

private:
    QString m_folder;
    qint64 m_capacity;
};

// A medium whose writes fail with `code` (an I/O error of a failing drive):
// the first `failures` of them, or every one when that is negative. Counts
// the writes asked of it.
class FailingMedium final : public devires::Medium {
public:
    explicit FailingMedium(int failures = -1, int code = EIO) : m_failures(failures), m_code(code) {}

    qint64 writeSome(QFile &file, const char *data, qint64 size) override
    {
        ++writes;
        if (m_failures != 0) {
            if (m_failures > 0)
                --m_failures;
            errno = m_code;
            return -1;
        }
        return ::write(file.handle(), data, size_t(size));
    }

    int writes = 0;

private:
    int m_failures;
    int m_code;
};

// The user at the keyboard: answers the messages in turn, each answer maybe
// with something done first (another diskette put in the drive); past the
// script, the default button. Records every message.
class Operator final : public devires::Messages {
public:
    struct Step {
        Button answer;
        std::function<void()> before = {};
    };

    Operator() = default;
    Operator(std::initializer_list<Step> steps) : m_steps(steps) {}
    void add(Step step) { m_steps.append(std::move(step)); }

    Button show(const Message &message) override
    {
        m_shown.append(message);
        if (m_steps.isEmpty())
            return message.defaultButton;
        Step step = m_steps.takeFirst();
        if (step.before)
            step.before();
        return step.answer;
    }

    const QList<Message> &shown() const { return m_shown; }
    // "title: text" of every message, in order.
    QStringList lines() const
    {
        QStringList l;
        for (const Message &m : m_shown)
            l << m.title + QStringLiteral(": ") + m.text;
        return l;
    }
    int stepsLeft() const { return int(m_steps.size()); }

private:
    QList<Step> m_steps;
    QList<Message> m_shown;
};

// A diskette drive: a folder that is the drive, and a shelf of diskettes
// whose files move in and out of it.
class DisketteDrive {
public:
    DisketteDrive() { QDir(m_shelf.path()).mkdir(QStringLiteral("0")); }

    QString path() const { return m_drive.path(); }
    // Takes the diskette in the drive out onto the shelf and puts diskette n in.
    void insert(int n)
    {
        moveAll(m_drive.path(), slot(m_current));
        m_current = n;
        moveAll(slot(n), m_drive.path());
    }
    int current() const { return m_current; }
    // The files of diskette n (the one in the drive, or one on the shelf).
    QStringList files(int n) const
    {
        return QDir(n == m_current ? m_drive.path() : slot(n)).entryList(QDir::Files, QDir::Name);
    }
    QByteArray read(int n, const QString &name) const
    {
        QFile f(QDir(n == m_current ? m_drive.path() : slot(n)).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString slot(int n) const
    {
        QDir shelf(m_shelf.path());
        shelf.mkpath(QString::number(n));
        return shelf.filePath(QString::number(n));
    }
    static void moveAll(const QString &from, const QString &to)
    {
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::rename(QDir(from).filePath(name), QDir(to).filePath(name));
    }

    QTemporaryDir m_drive;
    QTemporaryDir m_shelf;
    int m_current = 0;
};

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
