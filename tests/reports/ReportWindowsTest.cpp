/*
 * Drives the print window (Udskriv) and the report viewers (ReportForm) inside the main window's
 * MDI area, the way a user does. init builds a fresh member database from the schema template in a
 * temporary folder, shows the main window, and opens the print window through OpenPrintWindow. It
 * passes PrintSeams that replace printer choice, printer presence and PDF file choice; one test
 * also replaces the PDF medium. ScriptedMessages records each message shown and supplies scripted
 * answers to questions. The tests click buttons, type keys or trigger actions, then check widgets,
 * messages and files. cleanup tears everything down in reverse order.
 */
#include "database/Schema.h"
#include "reports/engine/ReportDocument.h"
#include "reports/ui/ReportForm.h"
#include "reports/ui/UdskrivWindow.h"
#include "shell/Session.h"
#include "shell/ui/MainWindow.h"
#include "support/ScriptedMessages.h"
#include "tests/support/FileFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace devires;
using namespace Qt::StringLiterals;

// The print window and the viewer as a user uses them: week 17 has races 91
// (three entries) and 92 (none); the layouts come from the built program folder.
class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each test slot and cleanup after it, so every test gets a new
    // database, main window and print window.
    void init();
    void cleanup();
    void opensOnTheCurrentWeekAndKeepsItsRaceList();
    void nineDigitsBecomeARingNumber();
    void eachPreviewIsAWindowOfItsOwn();
    void theMenuAlwaysOpensAFreshCentredWindow();
    void withoutPrinterTheReportCanBeSavedAsPdf();
    void aPdfThatDoesNotFitLeavesTheOldOne();
    void printsThroughThePrintService();

private:
    // Null when the current child window's widget is not an Udskriv.
    Udskriv *printWindow() { return qobject_cast<Udskriv *>(m_child->widget()); }
    QList<ReportForm *> viewers() const { return m_main->mdiArea()->findChildren<ReportForm *>(); }
    // QVERIFY2 returns only from this helper, so a failed statement marks the test as failed, but
    // the caller goes on.
    void exec(const QString &sql) { QVERIFY2(m_session->memberDb.execute(sql), qPrintable(sql)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    ScriptedMessages m_messages;
    std::unique_ptr<Main> m_main;
    QMdiSubWindow *m_child = nullptr;
    // Replacements for the print window's dialogs and printer checks. Tests change them before
    // calling OpenPrintWindow again.
    PrintSeams m_seams;
    // The path the PDF file seam hands back in place of a file dialog.
    QString m_pdfChosen;
};

void ReportWindowsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_session = std::make_unique<Session>();
    m_session->appFolder = QDir(QStringLiteral(DEVIRES_PROGRAM_DIR)).absolutePath() + u'/';
    Database &db = m_session->memberDb;
    // A new database file with the template schema, then the loft, one station and week 17's
    // races.
    QVERIFY(db.create(m_dir->filePath(u"medldata.mdb"_s)));
    QVERIFY(Schema::createTemplate(db));
    exec(u"UPDATE Generelt SET Slagnr = '123', Slagnavn = 'Solhøj'"_s);
    exec(u"INSERT INTO Stationer VALUES ('001', 'Hamborg', 300)"_s);
    exec(u"INSERT INTO Kapflyvninger (Uge, Farvekode, Station) VALUES (17, '91', '001'), (17, '92', '001')"_s);
    for (int i = 1; i <= 3; ++i) {
        exec(u"INSERT INTO Duer VALUES ('050-20-000%1', 'A', -1, 0)"_s.arg(i));
        exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (17, '91', '050-20-000%1')"_s.arg(i));
    }
    m_session->currentWeek = 17;
    m_messages.clear();

    // By default the printer dialog counts as cancelled while a printer is said to exist. Tests
    // that print set their own seams.
    m_seams.choosePrinter = [](QPrinter &, QWidget *) { return false; };
    m_seams.hasPrinter = [] { return true; };
    m_pdfChosen = m_dir->filePath(u"rapport.pdf"_s);
    m_seams.choosePdfFile = [this](QWidget *, const QString &) { return m_pdfChosen; };

    m_main = std::make_unique<Main>(*m_session, m_messages, nullptr, Main::Wiring{});
    m_main->resize(1000, 700);
    m_main->show();
    m_main->activateWindow();
    // Waiting for activation lets the focus changes in the tests take effect.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    m_child = OpenPrintWindow(*m_main, m_seams);
    QVERIFY(printWindow());
}

void ReportWindowsTest::cleanup()
{
    // The main window goes first because it was built on the session. The folder goes last, after
    // the database file is closed.
    m_main.reset();
    m_session.reset();
    m_dir.reset();
}

void ReportWindowsTest::opensOnTheCurrentWeekAndKeepsItsRaceList()
{
    auto *week = m_child->findChild<QComboBox *>(u"cboAnmUge"_s);
    auto *race = m_child->findChild<QComboBox *>(u"cboAnmKFK"_s);
    QCOMPARE(week->currentText(), u"17"_s);
    QStringList items;
    for (int i = 0; i < race->count(); ++i)
        items << race->itemText(i);
    QCOMPARE(items, (QStringList{u"Alle kapflyvninger"_s, u"91 - Hamborg"_s, u"92 - Hamborg"_s}));
    QCOMPARE(race->currentText(), u"Alle kapflyvninger"_s);

    // The same week again does not read the races again.
    exec(u"INSERT INTO Kapflyvninger (Uge, Farvekode, Station) VALUES (17, '93', '001')"_s);
    // Choosing the same week again keeps the three items, even though race 93 now exists.
    printWindow()->weekChosen();
    QCOMPARE(race->count(), 3);

    // A cleared week box gets its week back when it is left.
    week->setFocus();
    // Clearing the box and then moving focus away restores week 17 without showing any message.
    week->lineEdit()->clear();
    m_child->findChild<QLineEdit *>(u"txtRingnr"_s)->setFocus();
    QCOMPARE(week->currentText(), u"17"_s);
    QVERIFY(m_messages.shown().isEmpty());
}

void ReportWindowsTest::nineDigitsBecomeARingNumber()
{
    auto *ring = m_child->findChild<QLineEdit *>(u"txtRingnr"_s);
    ring->setFocus();
    QTest::keyClicks(ring, u"12345678"_s);
    QCOMPARE(ring->text(), u"12345678"_s);
    // Eight digits stay as typed. The ninth turns the text into the 3-2-4 ring number form.
    QTest::keyClick(ring, Qt::Key_9);
    QCOMPARE(ring->text(), u"123-45-6789"_s);
}

void ReportWindowsTest::eachPreviewIsAWindowOfItsOwn()
{
    auto *preview = m_child->findChild<QPushButton *>(u"cmdPreview"_s);
    QTest::mouseClick(preview, Qt::LeftButton);
    QTest::mouseClick(preview, Qt::LeftButton);
    const QList<ReportForm *> shown = viewers();
    QCOMPARE(shown.size(), 2);
    for (ReportForm *viewer : shown) {
        QCOMPARE(viewer->windowTitle(), u"Anmeldelse"_s);
        QCOMPARE(viewer->document().pageCount(), 2); // one page for each race of the week
        // Rendering the preview twice must not change its page count, which stays equal to the
        // document's two pages.
        viewer->preview()->updatePreview();
        QCOMPARE(viewer->preview()->pageCount(), viewer->document().pageCount());
        viewer->preview()->updatePreview();
        QCOMPARE(viewer->preview()->pageCount(), viewer->document().pageCount());
        // Each viewer's subwindow fills the MDI area's viewport.
        QCOMPARE(qobject_cast<QMdiSubWindow *>(viewer->parentWidget())->geometry().size(),
                 m_main->mdiArea()->viewport()->size());
    }
    QVERIFY(m_messages.shown().isEmpty());

    // "Gem som PDF" writes the viewer's own report.
    shown.first()->findChild<QAction *>(u"cmdGemPdf"_s)->trigger();
    QFile pdf(m_pdfChosen);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

void ReportWindowsTest::theMenuAlwaysOpensAFreshCentredWindow()
{
    QPointer<QMdiSubWindow> first = m_child;
    // Opening again must delete the first print window; the QPointer becomes null when that
    // happens.
    QMdiSubWindow *second = OpenPrintWindow(*m_main, m_seams);
    QVERIFY(!first);
    int printWindows = 0;
    for (QMdiSubWindow *child : m_main->mdiArea()->subWindowList())
        printWindows += child->widget()->objectName() == u"Udskriv"_s;
    QCOMPARE(printWindows, 1);
    const QSize client = m_main->mdiArea()->viewport()->size();
    // Integer centring: in a viewport 980 wide, a 600-wide window sits at x = (980 - 600) / 2 =
    // 190.
    QCOMPARE(second->x(), (client.width() - second->width()) / 2);
    QCOMPARE(second->y(), (client.height() - second->height()) / 2);
}

void ReportWindowsTest::withoutPrinterTheReportCanBeSavedAsPdf()
{
    // With no printer, Print asks whether to save as PDF instead, and the scripted answer decides.
    m_seams.hasPrinter = [] { return false; };
    m_child = OpenPrintWindow(*m_main, m_seams);
    auto *print = m_child->findChild<QPushButton *>(u"cmdPrint"_s);

    // No to the question: nothing is written, the stored query neither.
    const QString before = m_session->memberDb.storedQuerySql(u"Q_Anmeld"_s).value_or(QString());
    m_messages.addAnswer(Messages::No);
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(m_messages.shown().size(), 1);
    QVERIFY(!QFile::exists(m_pdfChosen));
    QCOMPARE(m_session->memberDb.storedQuerySql(u"Q_Anmeld"_s).value_or(QString()), before);

    m_messages.clear();
    m_messages.addAnswer(Messages::Yes);
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown()[0].icon, Messages::Icon::Question);
    QFile pdf(m_pdfChosen);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

// "Gem som PDF" onto a drive that fills up before the end: the PDF saved
// before stays as it was, and the user is told that the disk is full.
void ReportWindowsTest::aPdfThatDoesNotFitLeavesTheOldOne()
{
    QFile old(m_pdfChosen);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // A small but complete PDF stands in as last week's file. 2000 bytes of room is less than the
    // week's report needs.
    const QByteArray good = "%PDF-1.4\n% saved last week\n%%EOF\n";
    old.write(good);
    old.close();
    FillingMedium drive(2000);
    m_seams.pdfMedium = &drive;
    m_child = OpenPrintWindow(*m_main, m_seams);
    ReportForm *viewer = printWindow()->preview();
    QVERIFY(viewer);
    viewer->findChild<QAction *>(u"cmdGemPdf"_s)->trigger();

    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown()[0].title, u"Fejl"_s);
    QCOMPARE(m_messages.shown()[0].text, u"Disken er fuld. Filen %1 kunne ikke skrives færdig."_s.arg(m_pdfChosen));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), good);
    // The name filter also catches work files such as rapport.pdf plus a suffix, so only the one
    // file may remain.
    QCOMPARE(QDir(m_dir->path()).entryList({u"rapport.pdf*"_s}, QDir::Files), QStringList{u"rapport.pdf"_s});
}

// Where the print service's PDF printer puts its files.
QStringList pdfPrinterFolders()
{
    // The home folder's PDF folder, plus each user folder under cups-pdf's spool folder, if that
    // folder exists.
    QStringList folders{QDir::home().filePath(u"PDF"_s)};
    for (const QFileInfo &user : QDir(u"/var/spool/cups-pdf"_s).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << user.filePath();
    return folders;
}

void ReportWindowsTest::printsThroughThePrintService()
{
    // Skipped unless the print service offers a printer called "PDF" and pdfinfo is installed.
    const QPrinterInfo printer = QPrinterInfo::printerInfo(u"PDF"_s);
    if (printer.isNull())
        QSKIP("no print service with the printer \"PDF\" (cups-pdf) is reachable");
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");

    // A millisecond timestamp makes the document name unique, so only this run's file matches.
    const QString title = u"devires-test-%1"_s.arg(QDateTime::currentMSecsSinceEpoch());
    m_seams.choosePrinter = [&title](QPrinter &p, QWidget *) {
        p.setPrinterName(u"PDF"_s);
        p.setDocName(title);
        return true;
    };
    m_child = OpenPrintWindow(*m_main, m_seams);
    QTest::mouseClick(m_child->findChild<QPushButton *>(u"cmdPrint"_s), Qt::LeftButton);
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));

    // The print service re-encodes the text: the pages are what can be compared.
    QString arrived;
    QDeadlineTimer deadline(60000);
    // Polls every 200 ms for up to a minute. When several files match, the last one found is used.
    while (arrived.isEmpty() && !deadline.hasExpired()) {
        for (const QString &folder : pdfPrinterFolders())
            for (const QFileInfo &f : QDir(folder).entryInfoList({title + u"*.pdf"_s}, QDir::Files))
                arrived = f.filePath();
        QTest::qWait(200);
    }
    QVERIFY2(!arrived.isEmpty(), "the PDF printer wrote no file within a minute");
    QTest::qWait(500); // the printer may still be writing it
    QProcess info;
    info.start(u"pdfinfo"_s, {arrived});
    QVERIFY(info.waitForFinished(20000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The file is removed before its page count is checked, so a failing comparison still leaves
    // nothing behind.
    QFile::remove(arrived);
    const QRegularExpressionMatch pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(text);
    QVERIFY2(pages.hasMatch(), qPrintable(text));
    // Two pages, one for each of week 17's races.
    QCOMPARE(pages.captured(1).toInt(), 2);
}

// Creates the application object and runs every slot of the test class. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
