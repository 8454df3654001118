#pragma once

#include "support/Medium.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace devires {

class Messages;
struct Session;

// The window "Backup", for both directions: "Gem backup" writes a set into
// the folder of txtDestination, "Indlæs backup" reads one back. The folder
// is remembered in ZEFMEDL.INI [Backup] BackupFolder.
class Backup : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Save, Restore };

    // `childWindowsOpen` tells whether a window that may hold the database
    // is open: the procedures then refuse.
    Backup(Session &session, Messages &messages, Mode mode, std::function<bool()> childWindowsOpen,
           QWidget *parent = nullptr);

    // Where the files are written; the real file system unless a test gives another.
    void setMedium(Medium &medium) { m_medium = &medium; }

    QLineEdit *txtDestination = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdGem = nullptr;
    QPushButton *cmdIndlaes = nullptr; // object name "cmdIndlæs"
    QPushButton *cmdLuk = nullptr;

public Q_SLOTS:
    void done(int result) override;

private:
    void browse();
    void save();
    void restore();
    bool refuseWithWindowsOpen();
    QString iniFile() const;

    Session &m_session;
    Messages &m_messages;
    std::function<bool()> m_childWindowsOpen;
    DiskMedium m_disk;
    Medium *m_medium = &m_disk;
};

} // namespace devires
