/*
 * Converts between Value's variant and the types the program uses. The date constructors store ISO
 * text or stay Null. Each getter switches on the alternative that is held: Real is cut to an
 * integer, Text is trimmed and parsed, and Null, or any unparsable text, gives 0, false or empty.
 * fromVariant maps Qt metatypes onto the alternatives, and the free helpers swap Null and empty
 * values.
 */
#include "database/Value.h"

namespace devires {

// An invalid date leaves the value Null.
Value::Value(const QDate &d)
{
    if (d.isValid())
        m_value = d.toString(QStringLiteral("yyyy-MM-dd"));
}

Value::Value(const QDateTime &dt)
{
    if (dt.isValid())
        m_value = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A real is cut toward zero, so 2.9 gives 2. A text is trimmed and parsed, so " 12 " gives 12,
// while "12abc" and a Blob give 0.
qint64 Value::toInt() const
{
    switch (type()) {
    case Type::Integer: return std::get<qint64>(m_value);
    case Type::Real: return qint64(std::get<double>(m_value));
    case Type::Text: return std::get<QString>(m_value).trimmed().toLongLong();
    default: return 0;
    }
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Integer: return double(std::get<qint64>(m_value));
    case Type::Real: return std::get<double>(m_value);
    case Type::Text: return std::get<QString>(m_value).trimmed().toDouble();
    default: return 0.0;
    }
}

QString Value::toText() const
{
    switch (type()) {
    case Type::Integer: return QString::number(std::get<qint64>(m_value));
    // Uses up to 15 significant digits: 0.1 gives "0.1", and 2.0 gives "2".
    case Type::Real: return QString::number(std::get<double>(m_value), 'g', 15);
    case Type::Text: return std::get<QString>(m_value);
    case Type::Blob: return QString::fromUtf8(std::get<QByteArray>(m_value));
    default: return QString();
    }
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Integer: return std::get<qint64>(m_value) != 0;
    case Type::Real: return std::get<double>(m_value) != 0.0;
    // A text is true only when it parses as a nonzero integer: "-1" gives true, while "0.5" and
    // "yes" give false.
    case Type::Text: return toInt() != 0;
    default: return false;
    }
}

QByteArray Value::toBlob() const
{
    if (type() == Type::Blob)
        return std::get<QByteArray>(m_value);
    // Any type other than Blob goes through its text: the integer 5 gives the bytes "5", and Null
    // gives an empty array.
    return toText().toUtf8();
}

QDate Value::toDate() const
{
    return toDateTime().date();
}

QDateTime Value::toDateTime() const
{
    if (type() != Type::Text)
        return {};
    const QString &s = std::get<QString>(m_value);
    // The full date-and-time text is tried first. Otherwise the first ten characters are read as a
    // date at midnight, and a text that is not a date gives an invalid QDateTime.
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

QVariant Value::toVariant() const
{
    switch (type()) {
    case Type::Integer: return QVariant(std::get<qint64>(m_value));
    case Type::Real: return QVariant(std::get<double>(m_value));
    case Type::Text: return QVariant(std::get<QString>(m_value));
    case Type::Blob: return QVariant(std::get<QByteArray>(m_value));
    default: return QVariant();
    }
}

Value Value::fromVariant(const QVariant &v)
{
    // An invalid or null variant gives Null.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    // Goes through Value(bool), so true is stored as -1.
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Value(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QDate: return Value(v.toDate());
    case QMetaType::QDateTime: return Value(v.toDateTime());
    case QMetaType::QByteArray: return Value(v.toByteArray());
    // Every other type, QString among them, is stored as its toString text.
    default: return Value(v.toString());
    }
}

Value NzText(const Value &v)
{
    return v.isNull() ? Value(QString()) : v;
}

Value NzZero(const Value &v)
{
    return v.isNull() ? Value(0) : v;
}

Value EmptyToNull(const Value &v)
{
    // Only an empty Text becomes Null; a Null or an integer 0 is returned unchanged.
    if (v.type() == Value::Type::Text && v.toText().isEmpty())
        return {};
    return v;
}

} // namespace devires
