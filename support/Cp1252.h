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
// The first character of the text that the code page cannot hold (a
// character outside the basic plane whole), or an empty string.
QString firstUnencodable(const QString &text);
// Upper case character by character, as the club program's code page has
// it: a character whose upper case the code page lacks ("µ", whose upper
// case is Greek) or that becomes more than one character ("ß") stays as it
// is, so the text keeps its length and its code page.
QString toUpper(const QString &text);
QChar toUpper(QChar c);
// "Tegnet ... kan ikke bruges ...": the refusal of a character typed or met
// that the club program's files cannot carry.
QString refusalText(const QString &character);

} // namespace Cp1252
} // namespace devires
