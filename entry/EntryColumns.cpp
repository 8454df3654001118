/*
 * Maps each grid column index to its caption and its field name through one table; an index
 * outside 0 to Count-1 gives empty texts.
 */
#include "entry/EntryColumns.h"

namespace devires::EntryColumn {

namespace {

struct ColumnText {
    const char16_t *caption;
    const char16_t *field;
};

// The entries must stay in the order of the EntryColumn enum, because the table is indexed by
// column number. Display columns name their Is_ alias, and value columns name the field itself.
constexpr ColumnText Columns[Count] = {
    {u"Ringnummer", u"Ringnummer"},     {u"Køn", u"Køn"},
    {u"Sportsdue", u"Is_Sportsdue"},    {u"Sek. A", u"SektionA"},
    {u"Sek. B", u"SektionB"},           {u"Grp. A", u"GruppeA"},
    {u"Grp. B", u"GruppeB"},            {u"Pulje", u"Is_Pulje"},
    {u"Elite", u"Is_Elite"},            {u"Zone", u"Is_Z_spil"},
    {u"R-spil", u"Is_R_spil"},          {u"Markering", u"Is_DueMarkering"},
    {u"Forening", u"Forening"},         {u"Sportsdue", u"Sportsdue"},
    {u"Pulje", u"Pulje"},               {u"Elite", u"Elite"},
    {u"Z_spil", u"Z_spil"},             {u"R_spil", u"R_spil"},
    {u"DueMarkering", u"DueMarkering"}, {u"Kommentarer", u"Kommentarer"},
};

} // namespace

QString caption(int column)
{
    return column >= 0 && column < Count ? QString::fromUtf16(Columns[column].caption) : QString();
}

QString field(int column)
{
    return column >= 0 && column < Count ? QString::fromUtf16(Columns[column].field) : QString();
}

} // namespace devires::EntryColumn
