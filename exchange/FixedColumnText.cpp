/*
 * Converts between the club program's Windows-1252 bytes and fixed-column records, and finds and
 * reads the files that hold them. It also provides text helpers for checking and formatting
 * fields: locating control characters, naming them in messages, and padding with spaces or zeros.
 */
#include "exchange/FixedColumnText.h"

#include "support/AppFolder.h"
#include "support/Cp1252.h"
#include "support/DriveMap.h"
#include "support/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace devires::FixedColumnText {

QList<FixedRecord> parse(const QByteArray &bytes)
{
    QList<FixedRecord> records;
    qsizetype start = 0;
    int line = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        // Line numbers count from 1. For "A\r\nB\rC\nD" the records are "A" (1), "B" (2) and
        // "C\nD" (3).
        records.append(FixedRecord(Cp1252::decode(bytes.mid(start, i - start)), ++line));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A file that ends in CR LF adds no empty record after it.
    if (start < bytes.size())
        records.append(FixedRecord(Cp1252::decode(bytes.mid(start)), ++line));
    return records;
}

QByteArray compose(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += Cp1252::encode(line);
        // The last line is ended too.
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<QString> localPath(const QString &fileName, const DriveMap &drives, QString *error)
{
    const std::optional<QString> local = drives.toLocal(fileName);
    if (!local) {
        *error = DriveMap::notReadyText(fileName.front());
        return std::nullopt;
    }
    // The exact spelling is used when it exists. Otherwise the folder, with a trailing slash, and
    // the bare file name go to AppFolder::filePath.
    if (QFileInfo::exists(*local))
        return local;
    const QFileInfo info(*local);
    return AppFolder::filePath(AppFolder::withSlash(info.path()), info.fileName());
}

bool readFile(const QString &localPath, QByteArray *bytes, QString *error)
{
    QFile file(localPath);
    // Checked before opening, so a folder or a missing file gets "findes ikke" rather than an open
    // error.
    if (!QFileInfo(localPath).isFile()) {
        *error = QStringLiteral("Filen %1 findes ikke.").arg(QDir::toNativeSeparators(localPath));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Filen %1 kan ikke læses. (%2)").arg(QDir::toNativeSeparators(localPath), file.errorString());
        return false;
    }
    *bytes = file.readAll();
    // A failure while reading is reported apart from a failure to open.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Filen %1 kan ikke læses. (%2)").arg(QDir::toNativeSeparators(localPath), file.errorString());
        return false;
    }
    return true;
}

qsizetype firstControl(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].category() == QChar::Other_Control)
            return i;
    }
    return -1;
}

QString controlName(QChar c)
{
    return QStringLiteral("et styretegn (tegnkode %1)").arg(c.unicode());
}

QString shown(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return text;
}

QString padRight(const QString &text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

QString zeroPadded(const QString &text, int digits)
{
    // Spaces around the number do not count (a colour code " 5" kept raw
    // from the programme file is race 05), as with Format.
    const QString number = text.trimmed();
    bool whole = false;
    const qint64 n = number.toLongLong(&whole);
    // "7" with 3 digits gives "007" and "1234" with 2 stays "1234"; "-3", "+5", "1 2" and "abc"
    // come back as given, spaces included.
    if (!whole || n < 0 || number.contains(u' ') || number.startsWith(u'+'))
        return text;
    return QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
}

} // namespace devires::FixedColumnText
