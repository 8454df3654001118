#pragma once

#include "reports/engine/Layout.h"

#include <QByteArray>
#include <QString>

namespace rpt {

struct ReportTable;

// Reads a layout file: a small XML text,
//
//   <report title=".." orientation="portrait" margins="L T R B" font="DejaVu Sans" fontSize="9">
//     <sort columns="A,B"/>
//     <reportHeader height="mm">..</reportHeader>  <pageHeader ..>  <pageFooter ..>  <summary ..>
//     <group columns="A,B" newPage="true" repeatHeader="true">
//       <groupHeader height="mm">..</groupHeader> <groupFooter height="mm">..</groupFooter>
//     </group>
//     <detail height="mm" linesPerPage="27">..</detail>
//   </report>
//
// with the elements text, field, sum, count, pageNumber, line, box and chart
// inside the bands (see Element), e.g.
//
//   <field x="0" y="0" w="30" h="6" column="Pris" format="money" align="right" blankZero="true"/>
//   <field ... column="Antal egne" prefix="/"/>   (the prefix only where there is a value)
//   <sum ... column="Beløb" once="S" scope="group" format="money"/>
//   <chart ... type="bar" group="Uge,KK" value="Hastighed" aggregate="max" caption=".."/>
//
// x, y, w, h in millimetres, size in points. Every failure names the file and
// the line.
class LayoutReader {
public:
    bool read(const QString &path, Layout &layout);
    bool read(const QByteArray &text, const QString &fileName, Layout &layout);
    QString errorString() const { return m_error; }

private:
    QString m_error;
};

// Every column that the layout names must be among the rows' columns; false
// with the file name and the line of the first that is not.
bool checkColumns(const Layout &layout, const ReportTable &table, QString *error);

} // namespace rpt
