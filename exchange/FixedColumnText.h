#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace devires {

class DriveMap;

// One line of a fixed-column file exchanged with the club program. Columns
// count from 1; the first character is the record's tag.
class FixedRecord {
public:
    FixedRecord(QString text, int lineNumber) : m_text(std::move(text)), m_line(lineNumber) {}

    const QString &text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    int lineNumber() const { return m_line; }
    // The tag, or a null character for an empty line.
    QChar tag() const { return m_text.isEmpty() ? QChar() : m_text.front(); }
    // Columns first to last as they stand; shorter (or empty) where the line
    // ends before them.
    QString columns(int first, int last) const { return m_text.mid(first - 1, last - first + 1); }
    // Column first to the end of the line.
    QString from(int first) const { return m_text.mid(first - 1); }

private:
    QString m_text;
    int m_line;
};

namespace FixedColumnText {

// Windows-1252 bytes as records: a line ends at CR LF or at a lone CR, while
// a lone LF stays part of the line. Nothing after the last line end is a
// line only when it holds something.
QList<FixedRecord> parse(const QByteArray &bytes);

// The records as Windows-1252 bytes, each line ended by CR LF.
QByteArray compose(const QStringList &lines);

// Where a file name the user gave lies on this system: drive letters through
// the drive map, and the file's own name matched without regard to case when
// the exact spelling is not there. std::nullopt for a drive that is not
// mapped (*error then says it is not ready).
std::optional<QString> localPath(const QString &fileName, const DriveMap &drives, QString *error);

// Reads a whole file; false with a Danish description in *error.
bool readFile(const QString &localPath, QByteArray *bytes, QString *error);


// Where the first control character of the text is (below a space, DEL, or
// a C1 control, as the bytes that the code page leaves undefined decode), or
// -1. No field of the club program's files holds one: a NUL would cut a file
// name short, a CR would end a record.
qsizetype firstControl(const QString &text);
// How a message names such a character: "et styretegn (tegnkode 0)".
QString controlName(QChar c);
// The text with each control character shown as "?", for a message.
QString shown(QString text);

// "Text" left-aligned and padded with spaces to `width`; a longer text whole.
QString padRight(const QString &text, int width);
// A stored number written with at least `digits` digits ("7" -> "007",
// " 5" -> "05"); a text that is not a whole number as it stands, as Format
// did.
QString zeroPadded(const QString &text, int digits);

} // namespace FixedColumnText
} // namespace devires
