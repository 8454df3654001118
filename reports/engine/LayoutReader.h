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
// inside the bands (see Element). Every failure names the file and the line.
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
