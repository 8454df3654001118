#pragma once

#include "support/Medium.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

// A drive that takes `room` bytes and then fails with `code`, as a full one
// does with ENOSPC, a failing one with EIO.
class FillingMedium final : public devires::Medium {
public:
    // `flushCode`, when set, is the error of every flush.
    explicit FillingMedium(qint64 room, int code = ENOSPC, int flushCode = 0)
        : m_room(room), m_code(code), m_flushCode(flushCode)
    {
    }
    bool flush(QFile &file) override
    {
        if (m_flushCode == 0)
            return devires::Medium::flush(file);
        errno = m_flushCode;
        return false;
    }
    qint64 writeSome(QFile &file, const char *data, qint64 size) override
    {
        if (m_room <= 0) {
            errno = m_code;
            return -1;
        }
        const qint64 n = ::write(file.handle(), data, size_t(std::min(size, m_room)));
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
    int m_code;
    int m_flushCode;
};

// The bytes of a file, or "<unreadable>".
inline QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The names of the files in the folder, hidden ones too, by name.
inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}
