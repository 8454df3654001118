#pragma once

#include "database/Value.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace devires {

// One row of a result: values in column order, reachable by name as well.
// Names are matched without regard to case, as the queries name them.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, std::vector<Value> values)
        : m_names(std::move(names)), m_values(std::move(values)) {}

    int size() const { return int(m_values.size()); }
    const Value &operator[](int i) const { return m_values.at(size_t(i)); }
    // A name that the row does not hold gives Null.
    const Value &operator[](QStringView name) const;
    int indexOf(QStringView name) const;
    const QStringList &names() const;
    const std::vector<Value> &values() const { return m_values; }

private:
    std::shared_ptr<const QStringList> m_names;
    std::vector<Value> m_values;
};

} // namespace devires
