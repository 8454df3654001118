#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace devires {

class Messages;
struct Session;

// The window "Slaginfo": the club and loft the database belongs to, as the
// imports recorded them, and the electronic timing system of the loft.
class Slaginfo : public QDialog {
    Q_OBJECT
public:
    Slaginfo(Session &session, Messages &messages, QWidget *parent = nullptr);

    QLabel *lblForening = nullptr;
    QLabel *lblSlag = nullptr;
    QCheckBox *chkElAnl = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAnnuller = nullptr;

private:
    void save();

    Session &m_session;
    Messages &m_messages;
};

} // namespace devires
