#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <variant>

namespace devires {

// A database value that may be Null, as the member database stores it.
// Yes/no values follow the old engine: true is stored as -1, false as 0.
// Dates are stored as ISO text ("2015-04-15" or "2015-04-15 08:30:00") so that
// SQLite's date functions read them.
class Value {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_value(qint64(v)) {}
    Value(qint64 v) : m_value(v) {}
    Value(double v) : m_value(v) {}
    Value(bool v) : m_value(qint64(v ? -1 : 0)) {}
    Value(const QString &v) : m_value(v) {}
    Value(const QByteArray &v) : m_value(v) {}
    Value(const QDate &d);
    Value(const QDateTime &dt);
    Value(const char *) = delete; // texts must be deliberate QStrings

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions read Null as 0, false or the empty text.
    qint64 toInt() const;
    double toDouble() const;
    QString toText() const;
    bool toBool() const;
    QByteArray toBlob() const;
    // Null or text that is not a date gives an invalid date.
    QDate toDate() const;
    QDateTime toDateTime() const;
    QVariant toVariant() const;
    static Value fromVariant(const QVariant &v);

    bool operator==(const Value &other) const { return m_value == other.m_value; }

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> m_value;
};

// The Null helpers of the shared routines.
Value NzText(const Value &v);     // Null -> empty text
Value NzZero(const Value &v);     // Null -> 0
Value EmptyToNull(const Value &v); // empty text -> Null

} // namespace devires
