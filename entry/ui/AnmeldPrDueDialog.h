#pragma once

#include <QDialog>

class QComboBox;
class QStandardItemModel;
class QTableView;

namespace devires {

class Messages;
struct Session;

// "Duehistorik": every race a pigeon is entered in, by week and colour code,
// with the station and its distance. Opened modally from the entry window and
// the pigeon register; another ring number can be picked in the window.
class AnmeldPrDue : public QDialog {
    Q_OBJECT
public:
    AnmeldPrDue(Session &session, Messages &messages, QWidget *parent = nullptr);

    // Shows the history of that pigeon; a list item's sex after the ring
    // number is left out.
    void init(const QString &ring);

    // Opens the window modally on that pigeon.
    static void showFor(const QString &ring, Session &session, Messages &messages, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();

    Session &m_session;
    Messages &m_messages;
    QComboBox *cboRingnr;
    QTableView *dbgKapfl;
    QStandardItemModel *m_rows;
    bool m_reloading = false;
};

} // namespace devires
