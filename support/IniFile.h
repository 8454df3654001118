#pragma once

#include <QString>

namespace devires {

// Reading and writing INI files with the behaviour of the old private-profile
// functions: section and key names are matched without regard to case; a
// missing file, section or key gives the default; a value is cut to the
// buffer size less one (so 99 characters for a 100-character buffer); a value
// in matching quotes is returned without them; blanks around a value are
// dropped. Writing creates the file, section or key when missing and keeps
// the rest of the file as it was. Files are single-byte Windows-1252 text
// (characters outside it are written as '?'); lines written end in CR LF.
namespace IniFile {

constexpr int DefaultBufferSize = 255;

QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue,
             int bufferSize = DefaultBufferSize);

// The value is stored as given (not quoted). Returns false when the file
// could not be written, the old file then staying as it was, and when the
// section, key or value holds a line break, the key is empty, starts with ';'
// or holds '=', or the section is empty or holds ']'.
bool write(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace IniFile
} // namespace devires
