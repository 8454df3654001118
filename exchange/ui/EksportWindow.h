#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace devires {

class Messages;
struct Session;

// The window "Eksport": the entries of a week into the entries file for the
// club program. The folder is given with its drive ("A:\", "C:\Data") and
// remembered in ZEFMEDL.INI [Eksport] Path; "Gennemse" chooses it in the
// folder dialog. The week starts at, and is written back to, the current week.
class Eksport : public QDialog {
    Q_OBJECT
public:
    Eksport(Session &session, Messages &messages, QWidget *parent = nullptr);

    QComboBox *cboUge = nullptr;
    QLineEdit *Folder = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void browse();
    void exportWeek();
    QString iniFile() const;

    Session &m_session;
    Messages &m_messages;
};

} // namespace devires
