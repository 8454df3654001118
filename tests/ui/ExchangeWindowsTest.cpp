/*
 * Drives the Import, Eksport and Slaginfo windows through clicks and keys against a member
 * database copied from the program's TOM.MDB into a fresh temporary folder for each test. init
 * builds a Session pointing at that folder with week 20, opens the database and routes its notices
 * to a ScriptedMessages. The answers queued in that ScriptedMessages stand in for the user's
 * replies, and each test reads back the messages it recorded. Tests judge the windows by three
 * kinds of result: the texts shown, the settings written to the folder's INI file, and the rows
 * left in the database. cleanup drops the session before the folder.
 */
#include "ModalDriver.h"

#include "entry/ui/AnmeldWindow.h"
#include "exchange/ui/EksportWindow.h"
#include "exchange/ui/ImportWindow.h"
#include "exchange/ui/SlaginfoWindow.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "shell/ui/MainWindow.h"
#include "support/FileNames.h"
#include "support/IniFile.h"
#include "support/ScriptedMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace devires;
using namespace Qt::StringLiterals;

// The windows Import, Eksport and Slaginfo, used as a user uses them.
class ExchangeWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuEntriesOpenTheirWindows_data();
    void menuEntriesOpenTheirWindows();
    void importWindowPresetsTheFileName_data();
    void importWindowPresetsTheFileName();
    void importReloadsOpenEntryWindowsAndUndoTakesItBack();
    void importRefusesAnEmptyNameAndBrowseRemembersTheChoice();
    void eksportTakesDigitsAndExportsIntoTheFolder();
    void eksportNeverEmptiesTheProgramFolder();
    void slaginfoShowsTheLoftAndStoresTheTimingSystem();
    void slaginfoWithoutGenereltRow();

private:
    // The settings file of the temporary program folder; the windows keep the last import file
    // under Import/Filename and the export folder under Eksport/Path there.
    QString ini() const { return m_dir->filePath(u"ZEFMEDL.INI"_s); }
    // Writes SLAG007.TXT into the temporary folder, two fixed header lines ending in CR LF
    // followed by the caller's body, and returns its path. Each call overwrites the same file, so
    // a second import reads only the newest body.
    QString writeProgramme(const QByteArray &body)
    {
        QFile file(m_dir->filePath(u"SLAG007.TXT"_s));
        file.open(QIODevice::WriteOnly);
        file.write("0    0123Klub\r\n1007Hansens Slag\r\n" + body);
        return file.fileName();
    }
    // Runs a one-value query on the member database and returns the value as a QVariant so
    // QCOMPARE can take it.
    QVariant scalar(const QString &sql) { return m_session->memberDb.scalar(sql).toVariant(); }

    // Held by pointer so cleanup can choose the order in which the session and its folder go.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    ScriptedMessages m_messages;
};

void ExchangeWindowsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Each test starts from its own copy of TOM.MDB, placed under the template file name in the
    // temporary folder.
    QVERIFY(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), m_dir->filePath(FileNames::Template)));
    m_session = std::make_unique<Session>();
    m_session->appFolder = m_dir->path() + u'/';
    // Week 20 is the week the Eksport window starts on and the week of the entry inserted in the
    // import test.
    m_session->currentWeek = 20;
    QVERIFY(OpenMemberDatabase(*m_session, m_messages).ok());
    m_session->connectNotices(m_messages);
    // Clears whatever opening the database showed, so each test's texts() and shown() start empty.
    m_messages = ScriptedMessages();
}

void ExchangeWindowsTest::cleanup()
{
    // The session is released before the temporary folder is deleted, so nothing of it outlives
    // the files under it.
    m_session.reset();
    m_dir.reset();
}

void ExchangeWindowsTest::menuEntriesOpenTheirWindows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("Importer fra Foreningsprogram") << u"mnuImporter"_s << u"Import"_s;
    QTest::newRow("Eksporter til Foreningsprogram") << u"mnuEksporter"_s << u"Eksport"_s;
    QTest::newRow("Slaginfo") << u"mnuSlaginfo"_s << u"Slaginfo"_s;
}

// Each row triggers a menu entry of a full Main window. whenModal catches the window that opens as
// a modal, records its object name and title joined by '|', and presses Escape so the modal loop
// ends. Both parts must equal the row's window name, e.g. "Eksport|Eksport".
void ExchangeWindowsTest::menuEntriesOpenTheirWindows()
{
    QFETCH(QString, entry);
    QFETCH(QString, window);
    Main main(*m_session, m_messages);
    QAction *action = main.findChild<QAction *>(entry);
    QVERIFY(action && action->isEnabled());
    QString shown;
    whenModal([&](QWidget *modal) {
        shown = modal->objectName() + u'|' + modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    action->trigger();
    QCOMPARE(shown, window + u'|' + window);
}

void ExchangeWindowsTest::importWindowPresetsTheFileName_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("slagnr");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the file last used") << u"C:\\Klub\\SLAG007.TXT"_s << u"007"_s << u"C:\\Klub\\SLAG007.TXT"_s;
    QTest::newRow("else the loft's file on the diskette") << QString() << u"007"_s << u"A:\\SLAG007.TXT"_s;
    QTest::newRow("else nothing") << QString() << QString() << QString();
}

// The rows give the preset rule in order: a remembered file name wins; without one the loft number
// makes A:\SLAG<nr>.TXT, e.g. 007 gives A:\SLAG007.TXT; with neither the field stays empty. The
// season-start box starts unchecked in every case.
void ExchangeWindowsTest::importWindowPresetsTheFileName()
{
    QFETCH(QString, remembered);
    QFETCH(QString, slagnr);
    QFETCH(QString, shown);
    if (!remembered.isEmpty())
        QVERIFY(IniFile::write(ini(), u"Import"_s, u"Filename"_s, remembered));
    // An empty slagnr is stored as NULL, so the last row tests a missing loft number.
    QVERIFY(m_session->memberDb.execute(u"UPDATE Generelt SET Slagnr = ?"_s, {EmptyToNull(Value(slagnr))}));
    Import window(*m_session, m_messages);
    QCOMPARE(window.txtFilename->text(), shown);
    QVERIFY(!window.chkReset->isChecked());
}

void ExchangeWindowsTest::importReloadsOpenEntryWindowsAndUndoTakesItBack()
{
    // An entry window opened before the import must follow it without being reopened: its race
    // list is empty now and must list the imported race afterwards.
    Anmeld entries(*m_session, m_messages);
    auto *races = entries.findChild<QComboBox *>(u"cboKFK"_s);
    QVERIFY(races);
    QCOMPARE(races->count(), 0);

    Import window(*m_session, m_messages);
    window.show();
    window.txtFilename->setText(writeProgramme("52091001150515073000000000000015000000200000100\r\n"));
    m_messages = ScriptedMessages({Messages::Yes}); // the new loft identity
    QTest::mouseClick(window.cmdImport, Qt::LeftButton);
    QCOMPARE(m_messages.shown().size(), 1); // the question, and no completion note
    // A successful import remembers the file name for the next preset.
    QCOMPARE(IniFile::read(ini(), u"Import"_s, u"Filename"_s, QString()), window.txtFilename->text());
    QCOMPARE(races->count(), 1);
    QVERIFY(races->itemText(0).startsWith(u"91"_s));

    // A window showing a race with an entry follows a season start that
    // takes both away, without a word.
    races->setEditText(races->itemText(0));
    entries.raceChosen();
    QVERIFY(entries.state().hasRace());
    // A pigeon and its entry for week 20 in race 91, so the season start has something to delete
    // and the undo something to bring back.
    QVERIFY(m_session->memberDb.execute(u"INSERT INTO Duer (Ringnummer, Aktiv) VALUES ('050-20-0010', -1)"_s));
    QVERIFY(m_session->memberDb.execute(
        u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0010')"_s));
    window.txtFilename->setText(writeProgramme("52092001150515073000000000000015000000200000100\r\n"));
    // With the season-start box checked, the import asks before deleting all entries; the single
    // Yes lets it go on.
    window.chkReset->setChecked(true);
    m_messages = ScriptedMessages({Messages::Yes});
    QTest::mouseClick(window.cmdImport, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), QStringList{u"Ved sæsonstart slettes alle anmeldelser fra databasen. Ønsker du at fortsætte?"_s});
    QCOMPARE(races->count(), 1);
    QVERIFY(races->itemText(0).startsWith(u"92"_s));
    // The entry window loses its chosen race, since that race is gone from the database.
    QVERIFY(!entries.state().hasRace());

    m_messages = ScriptedMessages({Messages::Yes});
    // Fortryd asks once more and then reports the restore, giving two shown messages; race 91 and
    // its one entry come back.
    QTest::mouseClick(window.cmdFortryd, Qt::LeftButton);
    QCOMPARE(m_messages.shown().size(), 2);
    QCOMPARE(m_messages.shown()[1].text, u"Databasen fra før den sidste import er lagt tilbage."_s);
    QVERIFY(races->itemText(0).startsWith(u"91"_s));
    QCOMPARE(scalar(u"SELECT count(*) FROM Deltagere"_s).toInt(), 1);
}

void ExchangeWindowsTest::importRefusesAnEmptyNameAndBrowseRemembersTheChoice()
{
    Import window(*m_session, m_messages);
    window.show();
    QApplication::setActiveWindow(&window);
    window.cmdImportStat->setFocus();
    // Importing with an empty name is refused with an error titled Fejl, and the focus goes to the
    // name field so the user can type one.
    QTest::mouseClick(window.cmdImportStat, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), QStringList{u"Angiv placering og navn på importfil."_s});
    QCOMPARE(m_messages.shown()[0].title, u"Fejl"_s);
    QVERIFY(window.txtFilename->hasFocus());

    QStringList presets;
    std::optional<QString> choice = u"/tmp/SLAG123.TXT"_s;
    // The file dialog is replaced by a function that records the preset it is given and returns
    // choice; an empty optional acts as Cancel.
    window.setFileChooser([&](const QString &preset, const QString &) {
        presets << preset;
        return choice;
    });
    QTest::mouseClick(window.cmdBrowse, Qt::LeftButton);
    QCOMPARE(window.txtFilename->text(), u"/tmp/SLAG123.TXT"_s);
    choice.reset(); // cancelled: the preset stays
    QTest::mouseClick(window.cmdBrowse, Qt::LeftButton);
    // The first preset is the diskette pattern because the field was empty; the second is the file
    // chosen before.
    QCOMPARE(presets, (QStringList{u"A:\\SLAG*.TXT"_s, u"/tmp/SLAG123.TXT"_s}));
    // Browse stores the chosen file at once, without any import.
    QCOMPARE(IniFile::read(ini(), u"Import"_s, u"Filename"_s, QString()), u"/tmp/SLAG123.TXT"_s);
}

void ExchangeWindowsTest::eksportTakesDigitsAndExportsIntoTheFolder()
{
    QDir(m_dir->path()).mkdir(u"ud"_s);
    const QString folder = m_dir->filePath(u"ud"_s);
    // The Eksport window starts in the folder remembered under Eksport/Path and on the session's
    // current week.
    QVERIFY(IniFile::write(ini(), u"Eksport"_s, u"Path"_s, folder));
    Eksport window(*m_session, m_messages);
    window.show();
    QApplication::setActiveWindow(&window);
    QCOMPARE(window.Folder->text(), folder);
    QCOMPARE(window.cboUge->currentText(), u"20"_s);

    window.cboUge->lineEdit()->selectAll();
    // Emptying the week and pressing Return is refused with a note, and the window stays open.
    QTest::keyClick(window.cboUge->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(window.cboUge->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_messages.texts(), QStringList{u"Angiv uge."_s});
    QVERIFY(window.isVisible());

    // The week field keeps only the digits typed, so "u1-x8" leaves 18.
    QTest::keyClicks(window.cboUge->lineEdit(), u"u1-x8"_s);
    QCOMPARE(window.cboUge->currentText(), u"18"_s);
    QTest::keyClick(window.cboUge->lineEdit(), Qt::Key_Return);
    // Return exports week 18 into the folder as ANM00018.TXT, the week padded to five digits,
    // closes the window and makes 18 the session's week.
    QCOMPARE(m_messages.texts().last(), u"Eksport færdig. Data eksporteret til "_s + folder + u"/ANM00018.TXT."_s);
    QVERIFY(QFile::exists(folder + u"/ANM00018.TXT"_s));
    QVERIFY(!window.isVisible());
    QCOMPARE(m_session->currentWeek, 18);
}

// A: mapped to the program folder: "OK" on "A:\\" is refused before the
// diskette question, so even a Yes ready for it deletes nothing; the
// window stays open for another folder.
void ExchangeWindowsTest::eksportNeverEmptiesTheProgramFolder()
{
    // CONFIG.INI maps drive A: to the temporary folder, which holds the program's own files, the
    // member database among them.
    QVERIFY(IniFile::write(m_dir->filePath(u"CONFIG.INI"_s), u"Drev"_s, u"A"_s, m_dir->path()));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files, QDir::Name);
    QVERIFY(before.contains(FileNames::MemberDb));
    // Two Yes answers wait in case a question about emptying the diskette comes; the single text
    // checked below shows none was asked.
    m_messages = ScriptedMessages({ScriptedMessages::Yes, ScriptedMessages::Yes});
    Eksport window(*m_session, m_messages);
    window.show();
    QApplication::setActiveWindow(&window);
    QCOMPARE(window.Folder->text(), u"A:\\"_s);
    QTest::keyClick(window.cboUge->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_messages.texts(), QStringList{u"Drev A: kan ikke tømmes, for der ligger programmets egne filer "
                                             "(CONFIG.INI). Der er ikke slettet noget, og der er ikke eksporteret noget."_s});
    QCOMPARE(m_messages.shown().first().title, u"Fejl"_s);
    // Every file present before the attempt is still there.
    for (const QString &name : before)
        QVERIFY2(QFile::exists(m_dir->filePath(name)), qPrintable(name));
    QVERIFY(window.isVisible());
}

void ExchangeWindowsTest::slaginfoShowsTheLoftAndStoresTheTimingSystem()
{
    {
        Slaginfo window(*m_session, m_messages);
        // With no club or loft data each label shows only the separator.
        QCOMPARE(window.lblForening->text(), u" - "_s);
        QCOMPARE(window.lblSlag->text(), u" - "_s);
        QVERIFY(!window.chkElAnl->isChecked());
        window.show();
        QApplication::setActiveWindow(&window);
        // Return closes the window and stores the unchecked box as 0.
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(scalar(u"SELECT \"E_anlæg\" FROM Generelt"_s).toInt(), 0);
    }
    QVERIFY(m_session->memberDb.execute(
        u"UPDATE Generelt SET Foreningsnr = '0123', Foreningsnavn = 'Øst', Slagnr = '007', Slagnavn = 'Hansens'"_s));
    Slaginfo window(*m_session, m_messages);
    // Each label joins number and name with " - ".
    QCOMPARE(window.lblForening->text(), u"0123 - Øst"_s);
    QCOMPARE(window.lblSlag->text(), u"007 - Hansens"_s);
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.chkElAnl, Qt::Key_Space);
    QVERIFY(window.chkElAnl->isChecked());
    // Escape closes without storing, so the toggled box is not saved.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(scalar(u"SELECT \"E_anlæg\" FROM Generelt"_s).toInt(), 0);
    // Shown again, the window still has the box checked; OK stores it as -1 and shows no message.
    window.show();
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    QCOMPARE(scalar(u"SELECT \"E_anlæg\" FROM Generelt"_s).toInt(), -1);
    QVERIFY(m_messages.shown().isEmpty());
}

void ExchangeWindowsTest::slaginfoWithoutGenereltRow()
{
    // With the Generelt row gone the window cannot read its data: the reading error is shown twice
    // between opening and OK, and the window stays open.
    QVERIFY(m_session->memberDb.execute(u"DELETE FROM Generelt"_s));
    Slaginfo window(*m_session, m_messages);
    window.show();
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), (QStringList{u"Fejl ved læsning af slaginfo."_s, u"Fejl ved læsning af slaginfo."_s}));
    QVERIFY(window.isVisible());
}

// QTEST_MAIN supplies main() with a QApplication; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(ExchangeWindowsTest)
#include "ExchangeWindowsTest.moc"
