#pragma once

#include "tests/cli/CliRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A program folder made by `devires init`, with a folder "ud" in it, and the
// command line run on it.
struct ExchangeFolder {
    ExchangeFolder()
    {
        EXPECT_EQ(run({QStringLiteral("init")}).rc, 0);
        QDir(dir.path()).mkdir(QStringLiteral("ud"));
    }
    CliRun run(QStringList args) const { return runCliCaptured(QStringList{QStringLiteral("--folder"), dir.path()} + args); }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString query(const QString &sql) const { return run({QStringLiteral("query"), sql}).out; }

    QTemporaryDir dir;
};

// A race programme of loft 007 with one pigeon, 050-20-0010.
inline const QByteArray Programme = "0    0123Brevdueforeningen \xd8st\r\n"
                                    "1007Hansens Slag\r\n"
                                    "52091001150515073000000000000015000000200000100\r\n"
                                    "6050-20-0010AX\r\n";
// A results file of the same loft with one result.
inline const QByteArray Results = Programme.left(Programme.indexOf("5209"))
    + "920911234,56123150456007    1   12    3  250   10 1200   8000100012,34567\r\n";
