#pragma once

#include "support/DriveMap.h"

#include <QDialog>
#include <QPersistentModelIndex>

class QComboBox;
class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace devires {

// "Filplacering": a drive list and a folder tree for choosing the folder of
// a backup. The drives are the letters mapped in CONFIG.INI, then the file
// system's own root. A folder on a mapped drive is given with its letter
// ("A:\", "A:\Backup"), so that the root of A: or B: is a diskette.
class Filplacering : public QDialog {
    Q_OBJECT
public:
    explicit Filplacering(const DriveMap &drives, QWidget *parent = nullptr);

    // Shows the folder that the text names; a text that names no existing
    // folder leaves the dialog on its default folder.
    void setPath(const QString &text);
    // The chosen folder.
    QString path() const;

    QComboBox *Drev = nullptr;
    QTreeView *Folder = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void showDrive(int index);
    void hideOtherFolders();
    QString localFolder() const;

    DriveMap m_drives;
    QFileSystemModel *m_model;
    QPersistentModelIndex m_driveRoot; // the one top entry of the tree
};

} // namespace devires
