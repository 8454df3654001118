#include "exchange/RawValue.h"

#include <QDate>

#include <limits>

namespace devires {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// [+-]digits, or with `decimals` also [+-]digits[.,]digits with either part
// allowed to be empty but not both.
bool isNumber(QStringView text, bool decimals)
{
    // One sign is allowed, and the rest must be digits with at most one decimal mark: ",5" and
    // "12." pass, while ",", "+" and "1.2.3" do not.
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    int digits = 0, marks = 0;
    for (const QChar c : text) {
        if (isDigit(c))
            ++digits;
        else if (decimals && (c == u',' || c == u'.') && marks == 0)
            ++marks;
        else
            return false;
    }
    return digits > 0;
}

std::optional<Value> wholeNumber(const QString &text, qint64 lowest, qint64 highest)
{
    if (!isNumber(text, false))
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // The range depends on the field type: 300 fails for Byte (0-255) and 40000 fails for Integer.
    if (!ok || n < lowest || n > highest)
        return std::nullopt;
    return Value(n);
}

std::optional<Value> decimalNumber(QString text)
{
    if (!isNumber(text, true))
        return std::nullopt;
    text.replace(u',', u'.');
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Value(d);
}

std::optional<Value> yesNo(const QString &text)
{
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("ja"),
                                    QStringLiteral("sand")};
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("nej"),
                                   QStringLiteral("falsk")};
    if (yes.contains(text, Qt::CaseInsensitive))
        return Value(true);
    if (no.contains(text, Qt::CaseInsensitive))
        return Value(false);
    // Any other text that is a number becomes whether it is non-zero: "0,0" gives false and "2"
    // gives true.
    if (const auto n = decimalNumber(text))
        return Value(n->toDouble() != 0);
    return std::nullopt;
}

std::optional<Value> date(const QString &text)
{
    // The ISO form is tried first; QDate::fromString gives an invalid date when the text does not
    // match the format.
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MM-yyyy")}) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid())
            return Value(d);
    }
    return std::nullopt;
}

} // namespace

std::optional<Value> convertRaw(const QString &raw, const ColumnDef &field)
{
    // Text and Memo fields take the characters untrimmed, blanks included.
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        return Value(raw);
    const QString text = raw.trimmed();
    // A blank value becomes Null only for a field that allows Null; a NOT NULL field refuses it.
    if (text.isEmpty()) {
        if (field.notNull)
            return std::nullopt;
        return Value();
    }
    switch (field.type) {
    case FieldType::Byte: return wholeNumber(text, 0, 255);
    case FieldType::Integer: return wholeNumber(text, -32768, 32767);
    case FieldType::Long:
        return wholeNumber(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case FieldType::Double:
    case FieldType::Currency: return decimalNumber(text);
    case FieldType::YesNo: return yesNo(text);
    case FieldType::DateTime: return date(text);
    case FieldType::Text:
    case FieldType::Memo: break;
    }
    return Value(raw);
}

} // namespace devires
