/*
 * Maps column definitions to SQL declarations and back. declaration writes the name, type,
 * collation, NOT NULL and default; fromDeclaredType reads a declared type string into a FieldType
 * and width. textField and field build definitions, and field makes yes/no fields not-null with a
 * false default.
 */
#include "database/ColumnDef.h"

#include "database/SqlText.h"

#include <QRegularExpression>

namespace devires {

namespace {

QString typeName(const ColumnDef &c)
{
    switch (c.type) {
    case FieldType::Text:
        // A width above zero is kept in the type, so width 50 gives TEXT(50); zero or less gives
        // plain TEXT.
        return c.width > 0 ? QStringLiteral("TEXT(%1)").arg(c.width) : QStringLiteral("TEXT");
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    case FieldType::Byte: return QStringLiteral("TINYINT");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Currency: return QStringLiteral("CURRENCY");
    case FieldType::YesNo: return QStringLiteral("BOOLEAN");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    }
    // Reached only for a type value outside the listed cases.
    return QStringLiteral("TEXT");
}

} // namespace

QString ColumnDef::declaration() const
{
    QString d = sqlIdentifier(name) + QLatin1Char(' ') + typeName(*this);
    // Text and memo columns compare without regard to case.
    if (type == FieldType::Text || type == FieldType::Memo)
        d += QLatin1String(" COLLATE NOCASE");
    if (notNull)
        d += QLatin1String(" NOT NULL");
    if (!defaultValue.isNull())
        d += QLatin1String(" DEFAULT ") + sqlLiteral(defaultValue);
    return d;
}

ColumnDef ColumnDef::fromDeclaredType(const QString &name, const QString &declaredType)
{
    ColumnDef c;
    c.name = name;
    // The type is trimmed and upper-cased before matching, so " varchar(20) " reads as Text of
    // width 20.
    const QString t = declaredType.trimmed().toUpper();
    static const QRegularExpression textWidth(QStringLiteral("^(?:TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)"));
    if (const auto m = textWidth.match(t); m.hasMatch()) {
        c.type = FieldType::Text;
        c.width = m.captured(1).toInt();
    } else if (t.startsWith(QLatin1String("LONGTEXT")) || t.startsWith(QLatin1String("MEMO"))) {
        c.type = FieldType::Memo;
    } else if (t.startsWith(QLatin1String("TINYINT")) || t == QLatin1String("BYTE")) {
        c.type = FieldType::Byte;
    } else if (t.startsWith(QLatin1String("SMALLINT"))) {
        c.type = FieldType::Integer;
    } else if (t.startsWith(QLatin1String("INT")) || t.startsWith(QLatin1String("LONG"))) {
        c.type = FieldType::Long;
    } else if (t.startsWith(QLatin1String("DOUBLE")) || t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("FLOAT"))) {
        c.type = FieldType::Double;
    } else if (t.startsWith(QLatin1String("CURRENCY"))) {
        c.type = FieldType::Currency;
    } else if (t.startsWith(QLatin1String("BOOL")) || t.startsWith(QLatin1String("YESNO"))) {
        c.type = FieldType::YesNo;
    } else if (t.startsWith(QLatin1String("DATE"))) {
        c.type = FieldType::DateTime;
    } else {
        c.type = FieldType::Text;
    }
    return c;
}

ColumnDef textField(const QString &name, int width)
{
    ColumnDef c;
    c.name = name;
    c.type = FieldType::Text;
    c.width = width;
    return c;
}

ColumnDef field(const QString &name, FieldType type, const Value &defaultValue)
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.defaultValue = defaultValue;
    // Yes/no fields are never Null in the member database.
    if (type == FieldType::YesNo) {
        // A yes/no field with no default gets false, so rows inserted without it still satisfy NOT
        // NULL.
        c.notNull = true;
        if (c.defaultValue.isNull())
            c.defaultValue = Value(false);
    }
    return c;
}

} // namespace devires
