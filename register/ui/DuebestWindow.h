#pragma once

#include "register/PigeonRegister.h"

#include <QTableView>
#include <QWidget>

namespace devires {

class Main;
class Messages;
class PigeonRegisterModel;
struct Session;

// The register grid "dgrDuer": in the "Udgået" column, space toggles the
// pigeon's mark, X sets it and backspace clears it; each key saves at once
// and moves on to the next pigeon.
class PigeonRegisterView : public QTableView {
    Q_OBJECT
public:
    PigeonRegisterView(PigeonRegister &pigeons, PigeonRegisterModel &model, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PigeonRegister &m_pigeons;
    PigeonRegisterModel &m_model;
};

// The pigeon register "Duebestand": the loft's active pigeons, marked gone or
// not from the keyboard; a double-click shows a pigeon's history. One at a
// time; it follows changes to the pigeons made elsewhere.
class Duebest : public QWidget {
    Q_OBJECT
public:
    Duebest(Session &session, Messages &messages, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    const PigeonRegister &pigeons() const { return m_pigeons; }

    // Reads the pigeons again, keeping the current one.
    void reload();

    // Shows the register in the main window: the one already open, or a new one.
    static Duebest *showIn(Main &main);

private:
    Session &m_session;
    Messages &m_messages;
    PigeonRegister m_pigeons;
    PigeonRegisterModel *m_model;
    PigeonRegisterView *m_grid;
};

} // namespace devires
