#include "support/IniFile.h"

#include "support/Cp1252.h"
#include "support/WorkFile.h"

#include <QFile>
#include <QList>

namespace devires::IniFile {

namespace {

const QByteArray CrLf("\r\n");

// One line of the file: its bytes as read, line end included, and its text
// without the line end. Lines that a write does not touch go back as `raw`.
struct Line {
    QByteArray raw;
    QString text;
};

// Where a section and a key were found; -1 when not.
struct Place {
    qsizetype section = -1;    // the header line
    qsizetype sectionEnd = -1; // the line after the section's last line
    qsizetype key = -1;
};

// The blanks the old functions drop; unlike QChar::isSpace this leaves
// byte 0xA0 (no-break space) as part of a value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        Line line;
        line.raw = bytes.mid(start, end - start);
        QByteArray body = line.raw;
        if (body.endsWith('\n'))
            body.chop(1);
        if (body.endsWith('\r'))
            body.chop(1);
        line.text = Cp1252::decode(body);
        lines.append(line);
        start = end;
    }
    return lines;
}

// "[name]" with blanks allowed around the brackets and the name.
bool sectionHeader(const QString &text, QStringView *name)
{
    const QStringView t = trimBlanks(text);
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 0)
        return false;
    *name = trimBlanks(t.sliced(1, close - 1));
    return true;
}

// "key=value"; comment lines and lines without '=' hold no key.
bool keyLine(const QString &text, QStringView *key, QStringView *value)
{
    const QStringView t = trimBlanks(text);
    if (t.startsWith(u';'))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = trimBlanks(t.first(eq));
    *value = trimBlanks(t.sliced(eq + 1));
    return true;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Only the first section of a name counts, and in it only the first key.
Place find(const QList<Line> &lines, QStringView section, QStringView key)
{
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView name;
        if (!sectionHeader(lines[i].text, &name))
            continue;
        if (place.section >= 0) {
            place.sectionEnd = i;
            break;
        }
        if (sameName(name, section))
            place.section = i;
    }
    if (place.section < 0)
        return place;
    if (place.sectionEnd < 0)
        place.sectionEnd = lines.size();
    for (qsizetype i = place.section + 1; i < place.sectionEnd; ++i) {
        QStringView k;
        QStringView v;
        if (keyLine(lines[i].text, &k, &v) && sameName(k, key)) {
            place.key = i;
            break;
        }
    }
    return place;
}

// What the old functions leave in a buffer of `bufferSize` characters.
QString fitBuffer(QStringView value, int bufferSize)
{
    if (bufferSize <= 0)
        return {};
    return value.first(std::min<qsizetype>(value.size(), bufferSize - 1)).toString();
}

bool readLines(const QString &path, QList<Line> *lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *lines = splitLines(file.readAll());
    return true;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

void terminate(QByteArray &raw)
{
    if (!raw.endsWith('\n'))
        raw.append(CrLf);
}

} // namespace

QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue,
             int bufferSize)
{
    // The default goes through the same buffer; trailing blanks of it are
    // dropped, as the old function documents.
    QStringView fallback = defaultValue;
    while (!fallback.isEmpty() && isBlank(fallback.back()))
        fallback.chop(1);

    QList<Line> lines;
    if (!readLines(path, &lines))
        return fitBuffer(fallback, bufferSize);
    const Place place = find(lines, section, key);
    if (place.key < 0)
        return fitBuffer(fallback, bufferSize);

    QStringView k;
    QStringView value;
    keyLine(lines[place.key].text, &k, &value);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return fitBuffer(value, bufferSize);
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // Texts that would break the line structure are refused rather than
    // written into a file that then reads differently.
    if (trimBlanks(section).isEmpty() || trimBlanks(key).isEmpty() || hasLineBreak(section)
        || hasLineBreak(key) || hasLineBreak(value) || section.contains(u']') || key.contains(u'=')
        || trimBlanks(key).startsWith(u';'))
        return false;

    QList<Line> lines;
    if (QFile::exists(path) && !readLines(path, &lines))
        return false;

    const Place place = find(lines, section, key);
    if (place.key >= 0) {
        // Keep the key as it is spelt (and indented) in the file.
        Line &line = lines[place.key];
        const QString head = line.text.left(line.text.indexOf(u'='));
        QStringView spelt = head;
        while (!spelt.isEmpty() && isBlank(spelt.back()))
            spelt.chop(1);
        line.raw = Cp1252::encode(spelt.toString() + u'=' + value) + CrLf;
    } else {
        const QByteArray keyBytes = Cp1252::encode(trimBlanks(key).toString() + u'=' + value) + CrLf;
        if (place.section >= 0) {
            qsizetype last = place.sectionEnd - 1;
            while (last > place.section && trimBlanks(lines[last].text).isEmpty())
                --last;
            terminate(lines[last].raw);
            lines.insert(last + 1, Line{keyBytes, {}});
        } else {
            QByteArray added;
            if (!lines.isEmpty()) {
                terminate(lines.last().raw);
                // A blank line between sections, unless the file ends in one.
                if (!trimBlanks(lines.last().text).isEmpty())
                    added += CrLf;
            }
            added += Cp1252::encode(u'[' + trimBlanks(section).toString() + u']') + CrLf + keyBytes;
            lines.append(Line{added, {}});
        }
    }

    QByteArray bytes;
    for (const Line &line : std::as_const(lines))
        bytes += line.raw;
    // Written beside and renamed; a file that is a link is replaced, never
    // written through (a save file would follow it out of the folder).
    return writeFileWhole(path, bytes, nullptr);
}

} // namespace devires::IniFile
