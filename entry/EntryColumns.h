#pragma once

#include <QString>

namespace devires {

// The columns of the entry grid, by index. The display columns show "X" or
// nothing for a yes/no game; the value column of each holds the value itself
// and carries the lock that decides whether the game may be set.
namespace EntryColumn {
enum : int {
    Ringnummer = 0,
    Koen = 1,
    IsSportsdue = 2,
    SektionA = 3,
    SektionB = 4,
    GruppeA = 5,
    GruppeB = 6,
    IsPulje = 7,
    IsElite = 8,
    IsZspil = 9,
    IsRspil = 10,
    IsDueMarkering = 11,
    Forening = 12,
    Sportsdue = 13,
    Pulje = 14,
    Elite = 15,
    Zspil = 16,
    Rspil = 17,
    DueMarkering = 18,
    Kommentarer = 19,
};
constexpr int Count = 20;

// The column whose value and lock a column stands for: 2 -> 13, 7..10 ->
// 14..17, 11 -> 18, any other column itself.
constexpr int valueColumn(int column)
{
    if (column == IsSportsdue)
        return Sportsdue;
    if (column >= IsPulje && column <= IsRspil)
        return column + 7;
    if (column == IsDueMarkering)
        return DueMarkering;
    return column;
}

constexpr bool isDisplayColumn(int column)
{
    return column == IsSportsdue || (column >= IsPulje && column <= IsDueMarkering);
}

// The caption of the grid's column, and the field of Deltagere (or Duer for
// Køn) behind it; display columns name their alias.
QString caption(int column);
QString field(int column);

// The widest text the club column takes: the entries file has ten places.
constexpr int ForeningWidth = 10;
constexpr int KommentarerWidth = 250;
} // namespace EntryColumn

} // namespace devires
