/*
 * Resolves column names to positions by a case-insensitive linear scan; the first match wins, and
 * a row without names matches nothing.
 */
#include "database/Row.h"

namespace devires {

namespace {
// Static storage, so the reference returned for a missing name stays valid.
const Value nullValue;
const QStringList noNames;
}

int Row::indexOf(QStringView name) const
{
    if (!m_names)
        return -1;
    for (int i = 0; i < m_names->size(); ++i)
        if (name.compare(m_names->at(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Value &Row::operator[](QStringView name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullValue : m_values[size_t(i)];
}

const QStringList &Row::names() const
{
    return m_names ? *m_names : noNames;
}

} // namespace devires
