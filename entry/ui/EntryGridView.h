#pragma once

#include <QTableView>

namespace devires {

class EntryGridModel;
class RaceState;
struct KeyResult;

// The entry grid "dgrDeltagere": a key in a game column sets the game
// through the race state, which writes it, and the grid moves one row down;
// locked game columns are passed over in the direction of travel; the
// display columns are never edited as text.
class EntryGridView : public QTableView {
    Q_OBJECT
public:
    EntryGridView(RaceState &state, EntryGridModel &model, QWidget *parent = nullptr);

    // Makes that row current, keeping the current column (column 0 when none).
    void goToRow(int row);
    // True while a cell (the club or the comment) is being edited.
    bool isEditing() const { return state() == EditingState; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void follow(const KeyResult &result, int row, int column);

    RaceState &m_state;
    EntryGridModel &m_model;
};

} // namespace devires
