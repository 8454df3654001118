#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace devires::ProgramIcon {

namespace {

// The drawing is made on a 48 x 48 grid and scaled; the pigeon faces left.

QPainterPath bodyOutline()
{
    QPainterPath body;
    body.moveTo(10, 19);                       // throat
    body.cubicTo(5, 28, 11, 37, 22, 37);       // breast down to the belly
    body.cubicTo(30, 37, 35, 33, 39, 30);      // belly to the root of the tail
    body.lineTo(46, 32);                       // tail, lower edge
    body.lineTo(45.5, 25.5);                   // tail tip
    body.lineTo(38, 24);                       // tail, upper edge
    body.cubicTo(31, 19, 24, 15, 19, 12.5);    // back and nape
    body.closeSubpath();

    QPainterPath head;
    head.addEllipse(QPointF(14, 13.5), 6, 6);
    QPainterPath beak;
    beak.moveTo(8.6, 12.2);
    beak.lineTo(3.2, 15.2);
    beak.lineTo(8.8, 16.2);
    beak.closeSubpath();
    return body.united(head).united(beak);
}

QPainterPath wing()
{
    QPainterPath wing;
    wing.moveTo(17, 23);
    wing.cubicTo(24, 18.5, 34, 21, 41, 27);
    wing.cubicTo(33, 30.5, 24, 31, 17, 23);
    return wing;
}

} // namespace

QImage picture(int size)
{
    size = std::max(size, 1);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    // At least one pixel wide at the small sizes, whatever the scale.
    const qreal onePixel = 48.0 / size;

    const QColor outline(0x26, 0x32, 0x45);
    p.setPen(QPen(outline, std::max(1.2, onePixel), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0x7d, 0x8f, 0xab)); // blue-grey plumage
    p.drawPath(bodyOutline());

    p.setPen(QPen(outline, std::max(0.8, onePixel * 0.75)));
    p.setBrush(QColor(0x55, 0x66, 0x82));
    p.drawPath(wing());

    p.setPen(QPen(QColor(0xb0, 0x3a, 0x2e), std::max(1.5, onePixel), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 37.5), QPointF(19, 44)); // legs
    p.drawLine(QPointF(25, 37), QPointF(25.5, 44));

    if (size >= 32) { // an eye only where it is more than a smudge
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf0, 0x8c, 0x1e));
        p.drawEllipse(QPointF(12.6, 12.4), 1.6, 1.6);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(12.6, 12.4), 0.8, 0.8);
    }
    p.end();
    return image;
}

QIcon icon()
{
    QIcon icon;
    for (int size : Sizes)
        icon.addPixmap(QPixmap::fromImage(picture(size)));
    return icon;
}

} // namespace devires::ProgramIcon
