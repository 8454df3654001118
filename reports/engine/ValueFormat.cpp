/*
 * Turns report values into text in Danish notation, and into numbers for sums. formatValue first
 * returns empty text for empty values and blanked zeros. It then applies the first format that
 * matches, and otherwise falls back to whole-number or general notation. numericValue is shared by
 * both paths: it reads numeric types directly and parses texts.
 */
#include "reports/engine/ValueFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace rpt {

namespace {

const QLocale &danish()
{
    // Built on first use and shared by every later call.
    static const QLocale locale(QLocale::Danish, QLocale::Denmark);
    return locale;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    // Bool counts as a number, so true sums as 1 and false can be blanked as a zero.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

double numericValue(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (isNumber(value))
        return value.toDouble();
    bool ok = false;
    // Text is trimmed and parsed with a decimal point, so " 12.5 " gives 12.5, while "12,5" fails
    // and counts as 0.
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QString formatValue(const QVariant &value, const QString &format, bool blankZero)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    // Under money and decimal formats, even a text such as "0.00" counts as zero and is blanked;
    // under other formats, only numeric types are blanked.
    if (blankZero && (isNumber(value) || format == QLatin1String("money") || format.startsWith(QLatin1String("decimal")))
        && numericValue(value) == 0)
        return {};
    if (format == QLatin1String("money"))
        return danish().toString(numericValue(value), 'f', 2);
    if (format.startsWith(QLatin1String("decimal:")))
        return danish().toString(numericValue(value), 'f', format.mid(8).toInt());
    if (format == QLatin1String("integer"))
        return QString::number(qint64(std::llround(numericValue(value))));
    if (format == QLatin1String("check")) {
        const bool on = isNumber(value) ? value.toDouble() != 0 : !value.toString().trimmed().isEmpty();
        return on ? QStringLiteral("X") : QString();
    }
    if (format.startsWith(QLatin1String("date:"))) {
        const QString text = value.toString();
        // Only the first ten characters are read, so a date-time keeps its date part; a text that
        // is not an ISO date is shown unchanged.
        QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (!date.isValid())
            return text;
        return date.toString(format.mid(5));
    }
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // Whole doubles below 10^15 print without decimals, so 42.0 gives "42". Other doubles get
        // up to ten significant digits with a decimal comma, so 0.5 gives "0,5".
        if (d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return danish().toString(d, 'g', 10);
    }
    return value.toString();
}

} // namespace rpt
