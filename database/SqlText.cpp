#include "database/SqlText.h"

namespace devires {

QString sqlQuote(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString sqlIdentifier(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString sqlLiteral(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null: return QStringLiteral("NULL");
    case Value::Type::Integer:
    case Value::Type::Real: return value.toText();
    default: return sqlQuote(value.toText());
    }
}

QString likeExpression(const QString &expr, const QString &jetPattern)
{
    // "#" has no counterpart in LIKE, so a pattern that uses it is matched with
    // GLOB on upper-cased text; the plain case keeps LIKE, which ignores the
    // case of ASCII letters.
    if (jetPattern.contains(QLatin1Char('#'))) {
        QString glob;
        for (const QChar c : jetPattern.toUpper()) {
            if (c == QLatin1Char('#'))
                glob += QLatin1String("[0-9]");
            else if (c == QLatin1Char('[') || c == QLatin1Char(']'))
                glob += QLatin1Char('[') + c + QLatin1Char(']');
            else
                glob += c; // "*" and "?" mean the same in GLOB
        }
        return QStringLiteral("upper(%1) GLOB %2").arg(expr, sqlQuote(glob));
    }
    QString like;
    for (const QChar c : jetPattern) {
        if (c == QLatin1Char('*'))
            like += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            like += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            like += QLatin1Char('\\') + c;
        else
            like += c;
    }
    return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(expr, sqlQuote(like));
}

} // namespace devires
