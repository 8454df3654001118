// Where the controls of the entry window stand, worked out on every resize.
// Positions are in twips (1440 to the inch), as the window was drawn.
#include "entry/ui/AnmeldWindow.h"

#include "entry/ui/EntryGridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace devires {

namespace {

constexpr int Margin = 120;      // left offset of lin1, and the right margin
constexpr int BaseFieldLeft = 1320; // left edge of the combos and the comment box
constexpr int RowHeight = 315;   // a combo or text box
constexpr int LabelHeight = 255;
constexpr int ColumnLeft = 3000; // the column of the serial-number box and buttons

} // namespace

void Anmeld::placeControls()
{
    const double scale = logicalDpiX() / 1440.0;
    const auto px = [scale](int twips) { return int(twips * scale + 0.5); };
    const auto place = [&](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(px(left), px(top), std::max(px(width), 1), std::max(px(height), 1));
    };
    const int innerWidth = int(width() / scale);
    const int innerHeight = int(height() / scale);
    // The window was drawn for a small font: a label or button never gets
    // narrower than its text needs.
    const auto fit = [scale](QWidget *w, int twips) { return std::max(twips, int(w->sizeHint().width() / scale) + 60); };
    const int FieldLeft = std::max({BaseFieldLeft, Margin + fit(lblUge, 0), Margin + fit(lblKFK, 0),
                                    Margin + fit(lblKommentarer, 0)});
    const int countLabelWidth = std::max({fit(lblHannerH, 720), fit(lblHunnerH, 720), fit(lblUngerH, 720)});

    // Week, race, loft game and release.
    const int weekWidth = 975;
    place(lblUge, Margin, 165, FieldLeft - Margin, LabelHeight);
    place(cboUge, FieldLeft, 120, weekWidth, RowHeight);
    place(lblKFK, Margin, 525, FieldLeft - Margin, LabelHeight);
    const int raceWidth = std::max(innerWidth - 3960, weekWidth);
    place(cboKFK, FieldLeft, 480, raceWidth, RowHeight);
    const int slagspilLeft = FieldLeft + raceWidth + 225;
    place(chkSlagspil, slagspilLeft, 510, fit(chkSlagspil, 1200), LabelHeight);
    place(lblSlipH, slagspilLeft, 165, fit(lblSlipH, 720), LabelHeight);
    place(lblSlip, slagspilLeft + fit(lblSlipH, 720), 165, fit(lblSlip, 2400), LabelHeight);

    // The race comment stretches to the right margin.
    const int commentLabelWidth = fit(lblKommentarer, FieldLeft - Margin);
    place(lblKommentarer, Margin, 885, commentLabelWidth, LabelHeight);
    place(txtKommentarer, FieldLeft, 840, std::max(innerWidth - Margin - FieldLeft, commentLabelWidth), RowHeight);

    const int line1 = 1260;
    place(lin1, Margin, line1, std::max(innerWidth - 2 * Margin, 1), 30);
    // The divider halves what is below lin1, but leaves room for the list.
    const int line2 = std::max((line1 + innerHeight) / 2, 3060);
    place(lin2, Margin, line2, std::max(innerWidth - 2 * Margin, 1), 30);

    // The list, its filters, the serial number and the buttons.
    const int listTop = line1 + 360;
    place(lblDuer, Margin, line1 + 105, 2700, LabelHeight);
    place(lstDuer, Margin, listTop, 2700, std::max(line2 - 480 - listTop, 300));
    place(chkUnger, Margin, line2 - 375, 1320, LabelHeight);
    place(chkGamle, Margin + 1380, line2 - 375, 1320, LabelHeight);
    place(lblLbnr, ColumnLeft, line1 + 105, 1500, LabelHeight);
    place(txtLbnr, ColumnLeft, listTop, 1400, RowHeight);
    const int sletWidth = fit(cmdSlet, 680);
    place(cmdAnmeld, ColumnLeft, line2 - 900, std::max(1400, sletWidth + 40 + fit(cmdHistorik, 680)), 360);
    place(cmdSlet, ColumnLeft, line2 - 480, sletWidth, 360);
    place(cmdHistorik, ColumnLeft + sletWidth + 40, line2 - 480, fit(cmdHistorik, 680), 360);

    // The counts, bottom up from lin2.
    const int countsLeft = std::max(slagspilLeft, 4620);
    const int ungerTop = line2 - 420;
    const int hunnerTop = ungerTop - 360;
    const int hannerTop = hunnerTop - 360;
    const int valueLeft = countsLeft + countLabelWidth;
    place(lblHannerH, countsLeft, hannerTop, countLabelWidth, LabelHeight);
    place(lblHanner, valueLeft, hannerTop, 720, LabelHeight);
    place(lblHunnerH, countsLeft, hunnerTop, countLabelWidth, LabelHeight);
    place(lblHunner, valueLeft, hunnerTop, 720, LabelHeight);
    place(lblUngerH, countsLeft, ungerTop, countLabelWidth, LabelHeight);
    place(lblUnger, valueLeft, ungerTop, 720, LabelHeight);

    // The grid takes the rest.
    const int gridTop = line2 + 120;
    int gridHeight = innerHeight - gridTop;
    if (gridHeight < 240)
        gridHeight = 2000;
    place(m_grid, Margin, gridTop, innerWidth - Margin, gridHeight);
}

void Anmeld::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

} // namespace devires
