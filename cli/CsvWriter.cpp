/*
 * Writes CSV lines: each field goes through the quoting helper, and the fields are joined by
 * commas, one line per call.
 */
#include "cli/CsvWriter.h"

namespace devires {

namespace {

QString field(const QString &text)
{
    // A field without a comma, quote, CR or LF is written as it is; otherwise it is wrapped in
    // quotes with inner quotes doubled, so a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

void writeCsvLine(QTextStream &out, const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << field(f);
    out << quoted.join(QLatin1Char(',')) << '\n';
}

void writeCsvRow(QTextStream &out, const Row &row)
{
    QStringList fields;
    for (const Value &v : row.values())
        fields << field(v.toText());
    out << fields.join(QLatin1Char(',')) << '\n';
}

} // namespace devires
