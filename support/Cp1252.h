#pragma once

#include <QByteArray>
#include <QString>

namespace devires {

// Windows-1252, the single-byte code page of the INI files and of the text
// files exchanged with the club program.
namespace Cp1252 {

QString decode(const QByteArray &bytes);
// Characters that the code page cannot hold become '?'.
QByteArray encode(const QString &text);
// True when every character of the text can be written in the code page.
bool canEncode(const QString &text);

} // namespace Cp1252
} // namespace devires
