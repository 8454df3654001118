/*
 * Drives the backup window in its save and restore directions, and its folder dialog, through Qt
 * Test. init makes a fresh temporary program folder with the template copied in, and opens the
 * member database through a Session. The window and the main window share that session and a
 * ScriptedMessages object, which records boxes and hands out scripted answers instead of showing
 * anything. Modal windows are inspected with whenModal, which must be queued before the click or
 * trigger that opens them. cleanup destroys the session before the folder, so the database is
 * closed before its directory is deleted.
 */
#include "BackupFixtures.h"

#include "backup/ui/BackupWindow.h"
#include "backup/ui/Filplacering.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "shell/ui/MainWindow.h"
#include "support/FileNames.h"
#include "support/IniFile.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace devires;
using namespace Qt::StringLiterals;

// The window "Backup" and its folder dialog "Filplacering".
class BackupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuEntriesOpenTheWindowForTheirDirection_data();
    void menuEntriesOpenTheWindowForTheirDirection();
    void theFolderIsRememberedHoweverTheWindowCloses();
    void buttonsSaveAndRestoreUnlessWindowsAreOpen();
    void folderDialogGivesDriveLettersAndKeepsTheTextOnCancel();

private:
    // The settings file in the temporary folder; the tests read BackupFolder from it to see what
    // the window stored.
    QString ini() const { return m_dir->filePath(u"ZEFMEDL.INI"_s); }
    // Runs `check` on the modal window once it shows, then closes it with Escape.
    static void whenModal(std::function<void(QWidget *)> check)
    {
        // A zero-delay timer fires on the next event loop pass, which happens inside the modal
        // window's loop. The click or trigger that opens the window returns only after it closes,
        // so a check set up after it would come too late.
        QTimer::singleShot(0, [check] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            check(modal);
            // Escape closes the window, so the caller's blocking click or trigger can return.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    }

    // Held by pointer so that init can give every test function a fresh folder and cleanup can
    // choose the order of destruction.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    // Records every box shown and feeds scripted answers; texts() and shown() read back what the
    // window said.
    ScriptedMessages m_messages;
};

void BackupWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The template goes in under the name the program looks for, before the database is opened
    // from this folder.
    QVERIFY(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), m_dir->filePath(FileNames::Template)));
    m_session = std::make_unique<Session>();
    // The folder is kept with a trailing slash.
    m_session->appFolder = m_dir->path() + u'/';
    QVERIFY(OpenMemberDatabase(*m_session, m_messages).ok());
    // Whatever opening the database reported is dropped, so each test's checks of texts() and
    // shown() see only the window's own boxes.
    m_messages.clear();
}

void BackupWindowTest::cleanup()
{
    // The session goes first so that the database file is closed before the temporary folder is
    // removed.
    m_session.reset();
    m_dir.reset();
}

void BackupWindowTest::menuEntriesOpenTheWindowForTheirDirection_data()
{
    // Each row gives the menu action's object name, the expected window caption, and whether the
    // window opens for saving.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("saving");
    QTest::newRow("Gem backup") << u"mnuGemBackup"_s << u"Gem backup"_s << true;
    QTest::newRow("Læs backup") << u"mnuLæsBackup"_s << u"Indlæs backup"_s << false;
}

void BackupWindowTest::menuEntriesOpenTheWindowForTheirDirection()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(bool, saving);
    Main main(*m_session, m_messages);
    QAction *action = main.findChild<QAction *>(entry);
    // The entry must exist and be enabled when the database is open.
    QVERIFY(action && action->isEnabled());

    // trigger() returns only after the modal window has closed, so seen proves that the queued
    // check actually ran.
    bool seen = false;
    whenModal([&](QWidget *window) {
        seen = true;
        QCOMPARE(window->objectName(), u"Backup"_s);
        QCOMPARE(window->windowTitle(), caption);
        // Exactly one of the two action buttons is visible, depending on the direction.
        QCOMPARE(window->findChild<QPushButton *>(u"cmdGem"_s)->isVisible(), saving);
        QCOMPARE(window->findChild<QPushButton *>(u"cmdIndlæs"_s)->isVisible(), !saving);
        // The restore button's text is checked in both directions, including when it is hidden.
        QCOMPARE(window->findChild<QPushButton *>(u"cmdIndlæs"_s)->text(), u"&Indlæs backup"_s);
        QCOMPARE(window->findChild<QLineEdit *>(u"txtDestination"_s)->text(), u"A:\\"_s);
    });
    action->trigger();
    QVERIFY(seen);
    // Opening and closing the window shows no box and leaves the member database open.
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(m_session->memberDb.isOpen());
}

void BackupWindowTest::theFolderIsRememberedHoweverTheWindowCloses()
{
    {
        Backup window(*m_session, m_messages, Backup::Mode::Save, {});
        window.show();
        // The text is cleared and then typed key by key, so it holds exactly C:\Backup, entered as
        // a user would.
        window.txtDestination->clear();
        QTest::keyClicks(window.txtDestination, u"C:\\Backup"_s);
        QTest::mouseClick(window.cmdLuk, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
    // This is read after the window is gone: closing with cmdLuk must have stored the typed
    // folder.
    QCOMPARE(IniFile::read(ini(), u"Backup"_s, u"BackupFolder"_s, {}), u"C:\\Backup"_s);
    {
        // The restore direction reads the same key, so one folder serves both directions.
        Backup window(*m_session, m_messages, Backup::Mode::Restore, {});
        window.show();
        QCOMPARE(window.txtDestination->text(), u"C:\\Backup"_s);
        // The typed text is appended to the remembered folder, giving C:\Backup\Sæson.
        QTest::keyClicks(window.txtDestination, u"\\Sæson"_s);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    // Closing with Escape stores the folder too.
    QCOMPARE(IniFile::read(ini(), u"Backup"_s, u"BackupFolder"_s, {}), u"C:\\Backup\\Sæson"_s);
}

void BackupWindowTest::buttonsSaveAndRestoreUnlessWindowsAreOpen()
{
    QTemporaryDir sets;
    // The callback reads this flag at every click, so changing it between clicks changes the
    // window's answer.
    bool windowsOpen = true;
    Backup saving(*m_session, m_messages, Backup::Mode::Save, [&] { return windowsOpen; });
    saving.show();
    saving.txtDestination->setText(sets.path());

    QTest::mouseClick(saving.cmdGem, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), QStringList{u"Luk alle vinduer før backup-kopiering."_s});
    QCOMPARE(m_messages.shown().first().title, u"Fejl"_s);
    // The refusal writes nothing into the destination.
    QVERIFY(QDir(sets.path()).isEmpty());

    windowsOpen = false;
    m_messages.clear();
    QTest::mouseClick(saving.cmdGem, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), QStringList{u"Backup-kopiering færdig."_s});
    QCOMPARE(m_messages.shown().first().title, u"Info"_s);
    // A completed save leaves exactly one file in the empty destination, and the member database
    // is open again afterwards.
    QCOMPARE(QDir(sets.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(m_session->memberDb.isOpen());

    Backup restoring(*m_session, m_messages, Backup::Mode::Restore, [&] { return windowsOpen; });
    restoring.show();
    restoring.txtDestination->setText(sets.path());
    m_messages.clear();
    // The scripted Yes answers the overwrite question; texts() then holds the question followed by
    // the done message.
    m_messages.addAnswer(Messages::Yes);
    QTest::mouseClick(restoring.cmdIndlaes, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), (QStringList{u"Ønsker du at overskrive den nuværende database med backup."_s,
                                              u"Backup er nu indlæst."_s}));
    QVERIFY(m_session->memberDb.isOpen());
    // A restore leaves a file under the BeforeRestore name in the program folder.
    QVERIFY(QFile::exists(m_session->filePath(FileNames::BeforeRestore)));
}

void BackupWindowTest::folderDialogGivesDriveLettersAndKeepsTheTextOnCancel()
{
    DisketteDrive drive;
    QVERIFY(QDir(drive.path()).mkdir(u"Backup"_s));
    // The drive letter A is mapped to the fixture's folder in CONFIG.INI as well as in the
    // DriveMap the dialog receives.
    QVERIFY(IniFile::write(m_dir->filePath(u"CONFIG.INI"_s), u"Drev"_s, u"A"_s, drive.path()));
    DriveMap drives;
    drives.map(u'A', drive.path());

    Filplacering dialog(drives);
    QCOMPARE(dialog.windowTitle(), u"Filplacering"_s);
    // The text after the comparison is the expected default.
    QCOMPARE(dialog.path(), u"A:\\"_s); // the first drive's root by default
    dialog.setPath(u"A:\\Backup"_s);
    QCOMPARE(dialog.path(), u"A:\\Backup"_s);
    dialog.setPath(u"A:\\Findes ikke"_s);
    QCOMPARE(dialog.path(), u"A:\\Backup"_s); // a folder that does not exist changes nothing
    // Drive A is chosen in the combo box by its item data, the letter.
    dialog.Drev->setCurrentIndex(dialog.Drev->findData(u"A"_s));
    dialog.setPath(m_dir->path());
    // A folder outside every mapped drive is shown as a native path instead of a drive letter.
    QCOMPARE(dialog.path(), QDir::toNativeSeparators(m_dir->path())); // a folder outside the drives

    // In the window: OK takes the dialog's folder, Cancel keeps the text.
    Backup window(*m_session, m_messages, Backup::Mode::Save, {});
    window.show();
    // The trailing backslash matters: the dialog receives the folder without it, and a cancel must
    // leave the text exactly as typed.
    window.txtDestination->setText(u"A:\\Backup\\"_s);
    whenModal([](QWidget *modal) {
        QCOMPARE(modal->objectName(), u"Filplacering"_s);
        QCOMPARE(static_cast<Filplacering *>(modal)->path(), u"A:\\Backup"_s);
        static_cast<Filplacering *>(modal)->setPath(u"A:\\"_s);
    });
    QTest::mouseClick(window.cmdBrowse, Qt::LeftButton);
    QCOMPARE(window.txtDestination->text(), u"A:\\Backup\\"_s);

    // whenModal always presses Escape, so OK is clicked here directly; qobject_cast also proves
    // the modal window is a Filplacering.
    QTimer::singleShot(0, [] {
        auto *modal = qobject_cast<Filplacering *>(QApplication::activeModalWidget());
        QVERIFY(modal);
        modal->setPath(u"A:\\"_s);
        QTest::mouseClick(modal->cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(window.cmdBrowse, Qt::LeftButton);
    // OK copies the dialog's folder, A:\, into the text field.
    QCOMPARE(window.txtDestination->text(), u"A:\\"_s);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(BackupWindowTest)
#include "BackupWindowTest.moc"
