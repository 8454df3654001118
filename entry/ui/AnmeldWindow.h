#pragma once

#include "entry/PigeonEntry.h"
#include "entry/RaceState.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace devires {

class EntryGridModel;
class EntryGridView;
class Main;
class Messages;
struct Session;

// The race-entry window "Anmeld": week and race, the race's entries with
// their games, the pigeons that may still be entered, the counts, the loft
// game and the race comment. Several may be open, each with its own state;
// each keeps itself current through the session's change notices.
class Anmeld : public QWidget {
    Q_OBJECT
public:
    Anmeld(Session &session, Messages &messages, QWidget *parent = nullptr);
    ~Anmeld() override;

    RaceState &state() { return m_state; }
    EntryGridView *grid() const { return m_grid; }

    // Refills the list of pigeons that may be entered, keeping the current
    // and the selected pigeons where they are still offered.
    void updateDueList();
    // A pigeon marked gone leaves the list at once, without reading it
    // again; one back in the loft is found by reading the list again.
    void pigeonGoneChanged(const QString &ring, bool gone);
    // The week and race combos chosen (clicked, or left after typing).
    void weekChosen();
    void raceChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void showRace();
    void showNoRace();
    void showCounts();
    void setRaceControlsEnabled(bool enabled);
    void reloadEntries();
    void reloadWeek();
    void entriesChanged(int week, const QString &colourCode);
    bool leaveRace();
    bool saveComment();
    void placeControls();
    // The list's items now, and the list refilled with others, keeping the
    // current and the selected pigeons where they are still offered.
    QStringList dueListItems() const;
    void showDueList(const QStringList &items);
    // Entering and removing pigeons.
    void enterSelected();
    void enterCurrent();
    void enterBySerial();
    void showEntered(const PigeonEntry::Result &result);
    void removeEntry();
    void showHistory(const QString &ring);

    Session &m_session;
    Messages &m_messages;
    RaceState m_state;
    bool m_placed = false;

    QLabel *lblUge, *lblKFK, *lblSlipH, *lblSlip, *lblDuer, *lblLbnr, *lblKommentarer;
    QLabel *lblHannerH, *lblHanner, *lblHunnerH, *lblHunner, *lblUngerH, *lblUnger;
    QComboBox *cboUge, *cboKFK;
    QListWidget *lstDuer;
    QCheckBox *chkUnger, *chkGamle, *chkSlagspil;
    QLineEdit *txtLbnr, *txtKommentarer;
    QPushButton *cmdAnmeld, *cmdSlet, *cmdHistorik;
    QFrame *lin1, *lin2;
    EntryGridModel *m_model;
    EntryGridView *m_grid;
};

// The entry window for the main window's menu and first activation.
QWidget *CreateEntryWindow(Main &main);

} // namespace devires
