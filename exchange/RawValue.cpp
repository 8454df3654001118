#include "exchange/RawValue.h"

#include <QDate>
#include <QRegularExpression>

#include <limits>

namespace devires {

namespace {

std::optional<Value> wholeNumber(const QString &text, qint64 lowest, qint64 highest)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < lowest || n > highest)
        return std::nullopt;
    return Value(n);
}

std::optional<Value> decimalNumber(QString text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    if (!number.match(text).hasMatch())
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
    if (const auto n = decimalNumber(text))
        return Value(n->toDouble() != 0);
    return std::nullopt;
}

std::optional<Value> date(const QString &text)
{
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
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        return Value(raw);
    const QString text = raw.trimmed();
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
