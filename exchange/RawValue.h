#pragma once

#include "database/ColumnDef.h"
#include "database/Value.h"

#include <optional>

namespace devires {

// A "raw" value of the club program's files: the characters as they stand,
// converted by the type of the field that takes them, as the old engine did.
// A text field takes them unchanged. For the other types, blanks around the
// value are dropped and a blank value is Null, where the field allows Null.
// Whole-number fields take whole numbers within their range, decimal fields
// a decimal comma or point, yes/no fields a number or a word for yes or no,
// date fields a date as yyyy-mm-dd or dd-mm-yyyy.
// std::nullopt when the field cannot take the value: never a silent 0, and
// never a text in a number field.
std::optional<Value> convertRaw(const QString &raw, const ColumnDef &field);

} // namespace devires
