#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace devires {

class Messages;
struct Session;

// The window "Import": the race-programme and results imports from the club
// program's files, and the undo of the last import. The file name is
// remembered in ZEFMEDL.INI [Import] Filename. Stays open after an import.
class Import : public QDialog {
    Q_OBJECT
public:
    // Shows the file dialog with the preset and the filter; the chosen name,
    // or std::nullopt when the user cancels.
    using FileChooser = std::function<std::optional<QString>(const QString &preset, const QString &filter)>;

    Import(Session &session, Messages &messages, QWidget *parent = nullptr);

    // The standard save-style file dialog unless a test gives another.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QLineEdit *txtFilename = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdImport = nullptr;
    QCheckBox *chkReset = nullptr;
    QPushButton *cmdImportStat = nullptr;
    QPushButton *cmdFortryd = nullptr;
    QPushButton *cmdClose = nullptr;

private:
    void browse();
    void importProgramme();
    void importResults();
    void undoImport();
    // False, after telling the user, when there is no file name; otherwise
    // the name is remembered before the file is opened.
    bool takeFileName();
    QString iniFile() const;

    Session &m_session;
    Messages &m_messages;
    FileChooser m_chooseFile;
};

} // namespace devires
