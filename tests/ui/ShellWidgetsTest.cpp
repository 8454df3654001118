/*
 * Drives the shell's widgets with real Qt objects: the QtMessages boxes, the counted busy pointer,
 * the Splash window with its clock-driven progress bar and picture, the cancellable ProgressWindow
 * and the Danish Qt texts. A message box blocks inside its own event loop until it is answered, so
 * a 5 ms timer polls activeModalWidget from inside that loop, records what the box shows and then
 * presses a key or clicks a button. cleanup removes every override cursor and busy state between
 * rows. The Danish texts run last because their translator stays installed.
 */
#include "support/Busy.h"
#include "shell/ui/BusyCursor.h"
#include "shell/ui/DanishQtTexts.h"
#include "shell/ui/ProgressWindow.h"
#include "shell/ui/QtMessages.h"
#include "shell/ui/Splash.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace devires;
using namespace Qt::StringLiterals;
using Button = Messages::Button;

// The message boxes, the busy pointer and the splash window.
class ShellWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxes_data();
    void messageBoxes();
    void busyCursor_data();
    void busyCursor();
    void cleanup();
    void splashLabel_data();
    void splashLabel();
    void splashAdvance_data();
    void splashAdvance();
    void splashAdvanceYieldsToPendingEvents();
    void splashPicture_data();
    void splashPicture();
    void progressWindowCancels_data();
    void progressWindowCancels();
    void danishQtTexts_data();
    void danishQtTexts(); // last: the texts stay installed
};

void ShellWidgetsTest::messageBoxes_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QMessageBox::Icon>("boxIcon");
    QTest::addColumn<QString>("press"); // a button's text, or a key: "<Return>", "<Escape>", "<J>", "<N>", "<A>"
    QTest::addColumn<int>("answer");

    // Buttons are bit flags ORed together; the int columns carry them through QTest's data table.
    const int yesNo = Messages::Yes | Messages::No;
    const int yesNoCancel = yesNo | Messages::Cancel;
    const QStringList jaNej{u"&Ja"_s, u"&Nej"_s};
    const QStringList jaNejAnnuller{u"&Ja"_s, u"&Nej"_s, u"&Annuller"_s};
    const auto question = int(Messages::Icon::Question);
    QTest::newRow("error box: OK, exclamation, Return answers OK")
        << int(Messages::Ok) << int(Messages::Ok) << int(Messages::Icon::Exclamation) << QStringList{u"OK"_s}
        << u"OK"_s << QMessageBox::Warning << u"<Return>"_s << int(Messages::Ok);
    QTest::newRow("question: clicking Nej answers No")
        << yesNo << int(Messages::Yes) << question << jaNej << u"&Ja"_s << QMessageBox::Question << u"&Nej"_s
        << int(Messages::No);
    QTest::newRow("question with default No: Return answers No")
        << yesNo << int(Messages::No) << question << jaNej << u"&Nej"_s << QMessageBox::Question << u"<Return>"_s
        << int(Messages::No);
    // With only Ja and Nej, Escape falls to Nej; once Annuller is present it takes Escape instead.
    QTest::newRow("question: Escape answers No when there is no Annuller")
        << yesNo << int(Messages::Yes) << question << jaNej << u"&Ja"_s << QMessageBox::Question << u"<Escape>"_s
        << int(Messages::No);
    // The ampersand in "&Ja" makes J the button's key, so J answers Yes even when Nej is the
    // default.
    QTest::newRow("question with default No: the key J answers Yes")
        << yesNo << int(Messages::No) << question << jaNej << u"&Nej"_s << QMessageBox::Question << u"<J>"_s
        << int(Messages::Yes);
    QTest::newRow("question with default Yes: the key N answers No")
        << yesNo << int(Messages::Yes) << question << jaNej << u"&Ja"_s << QMessageBox::Question << u"<N>"_s
        << int(Messages::No);
    QTest::newRow("three buttons: Escape answers Annuller")
        << yesNoCancel << int(Messages::Yes) << question << jaNejAnnuller << u"&Ja"_s << QMessageBox::Question
        << u"<Escape>"_s << int(Messages::Cancel);
    QTest::newRow("three buttons: the key A answers Annuller")
        << yesNoCancel << int(Messages::Yes) << question << jaNejAnnuller << u"&Ja"_s << QMessageBox::Question
        << u"<A>"_s << int(Messages::Cancel);
    QTest::newRow("three buttons: clicking Ja answers Yes")
        << yesNoCancel << int(Messages::Cancel) << question << jaNejAnnuller << u"&Annuller"_s
        << QMessageBox::Question << u"&Ja"_s << int(Messages::Yes);
    QTest::newRow("OK and Annuller, critical icon, clicking OK")
        << int(Messages::Ok | Messages::Cancel) << int(Messages::Cancel) << int(Messages::Icon::Critical)
        << QStringList{u"OK"_s, u"&Annuller"_s} << u"&Annuller"_s << QMessageBox::Critical << u"OK"_s
        << int(Messages::Ok);
    QTest::newRow("info box: information icon")
        << int(Messages::Ok) << int(Messages::Ok) << int(Messages::Icon::Information) << QStringList{u"OK"_s}
        << u"OK"_s << QMessageBox::Information << u"OK"_s << int(Messages::Ok);
}

void ShellWidgetsTest::messageBoxes()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, icon);
    QFETCH(QStringList, texts);
    QFETCH(QString, defaultText);
    QFETCH(QMessageBox::Icon, boxIcon);
    QFETCH(QString, press);
    QFETCH(int, answer);

    // A shown owner window, so the box can be checked to be parented to it and not left
    // free-floating.
    QWidget window;
    window.show();
    QtMessages messages(&window);

    QMessageBox *seen = nullptr;
    QStringList seenTexts;
    QString seenDefault, seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QWidget *seenParent = nullptr;
    // messages.show does not return until the box closes, so the test acts from this timer, which
    // still fires inside the box's event loop.
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The seen guard records only the first box, even if the timer fires again before
        // stopping.
        if (!box || seen)
            return;
        seen = box;
        poll.stop();
        for (QAbstractButton *b : box->buttons())
            seenTexts << b->text();
        seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        seenParent = box->parentWidget();
        const QHash<QString, Qt::Key> keys{{u"<Return>"_s, Qt::Key_Return},
                                           {u"<Escape>"_s, Qt::Key_Escape},
                                           {u"<J>"_s, Qt::Key_J},
                                           {u"<N>"_s, Qt::Key_N},
                                           {u"<A>"_s, Qt::Key_A}};
        // Press is either a key name from the table or the exact text of a button to click.
        if (keys.contains(press))
            QTest::keyClick(box, keys.value(press));
        else
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    b->click();
    });
    poll.start();
    // If no press closes the box, this closes it after five seconds, so a failing row ends instead
    // of blocking.
    QTimer::singleShot(5000, &window, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close(); // never hang the test run
    });

    const Button result = messages.show({u"Overskrift æøå"_s, u"Teksten, æøå."_s, Messages::Icon(icon),
                                         Messages::Buttons(buttons), Button(defaultButton)});

    QVERIFY2(seen, "no message box was shown");
    // Both lists are sorted, so the comparison does not depend on the order in which the box lays
    // out its buttons.
    seenTexts.sort();
    texts.sort();
    QCOMPARE(seenTexts, texts);
    QCOMPARE(seenDefault, defaultText);
    QCOMPARE(seenIcon, boxIcon);
    QCOMPARE(seenTitle, u"Overskrift æøå"_s);
    QCOMPARE(seenText, u"Teksten, æøå."_s);
    QCOMPARE(seenParent, &window);
    QCOMPARE(int(result), answer);
}

void ShellWidgetsTest::busyCursor_data()
{
    QTest::addColumn<bool>("foreignOverride"); // someone else's override underneath
    QTest::addColumn<QString>("steps");        // + SetBusy(true), - SetBusy(false), r ResetBusy
    QTest::addColumn<int>("expectedShape");    // -1: no override at all

    const int wait = Qt::WaitCursor, none = -1, cross = Qt::CrossCursor;
    QTest::newRow("one section shows the hourglass") << false << u"+"_s << wait;
    QTest::newRow("nested, inner closed: still busy") << false << u"++-"_s << wait;
    // Nesting sets only one override, so closing both sections must leave none, not a stale one.
    QTest::newRow("nested, both closed: one override only was set") << false << u"++--"_s << none;
    QTest::newRow("extra close changes nothing") << false << u"+--"_s << none;
    QTest::newRow("reset inside nesting") << false << u"+++r"_s << none;
    // An unmatched close must not push the count below zero: with "-+", the single open still
    // shows the hourglass.
    QTest::newRow("open after an extra close") << false << u"-+"_s << wait;
    QTest::newRow("reset twice") << false << u"+rr"_s << none;
    QTest::newRow("foreign: busy on top of it") << true << u"+"_s << wait;
    // A cross cursor set by someone else lies underneath; balanced sections, extra closes and
    // resets must remove only the busy override and leave the cross.
    QTest::newRow("foreign: survives balanced sections") << true << u"++--"_s << cross;
    QTest::newRow("foreign: survives extra closes") << true << u"+---"_s << cross;
    QTest::newRow("foreign: survives resets") << true << u"+r-r"_s << cross;
}

void ShellWidgetsTest::busyCursor()
{
    QFETCH(bool, foreignOverride);
    QFETCH(QString, steps);
    QFETCH(int, expectedShape);

    // ResetBusy after installing gives every row the same starting point, confirmed by the check
    // that no override is set.
    InstallBusyCursor();
    ResetBusy();
    QVERIFY(!QGuiApplication::overrideCursor());
    if (foreignOverride)
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    for (QChar step : steps) {
        if (step == u'+')
            SetBusy(true);
        else if (step == u'-')
            SetBusy(false);
        else
            ResetBusy();
    }
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // -1 stands for "no override" so both outcomes fit in one int column.
    QCOMPARE(cursor ? int(cursor->shape()) : -1, expectedShape);
}

void ShellWidgetsTest::cleanup()
{
    // The foreign cross cursor is not owned by the busy code, so it is restored here in a loop
    // until none is left.
    ResetBusy();
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    SetBusyIndicator({});
}

void ShellWidgetsTest::splashLabel_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("federation");
    QTest::newRow("DK") << u"DK"_s << u"Zefiria"_s;
    QTest::newRow("NO") << u"NO"_s << u"Halvoria"_s;
    QTest::newRow("SE") << u"SE"_s << u"Kestrova"_s;
    // Only the exact codes NO and SE select another federation; lower case and empty both fall
    // back to the DK name.
    QTest::newRow("lower-case se counts as DK") << u"se"_s << u"Zefiria"_s;
    QTest::newRow("empty counts as DK") << QString() << u"Zefiria"_s;
}

void ShellWidgetsTest::splashLabel()
{
    QFETCH(QString, country);
    QFETCH(QString, federation);
    // The tick source returns 0 because this test never advances the splash.
    Splash splash(country, [] { return qint64(0); });
    QCOMPARE(splash.findChild<QLabel *>(u"lblForbund"_s)->text(), federation);
    QCOMPARE(splash.windowTitle(), u"Deviresprogram"_s);
    QCOMPARE(splash.objectName(), u"Splash"_s);
    // A splash window: no title bar, no buttons to close it by.
    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QLabel *image = splash.findChild<QLabel *>(u"Image1"_s);
    QVERIFY(image);
    // 330 by 250 is the size of the built-in picture, which splashPicture checks is kept when
    // loading fails.
    QCOMPARE(image->pixmap().size(), QSize(330, 250));
    const QProgressBar *status = splash.findChild<QProgressBar *>(u"Status"_s);
    QVERIFY(status);
    QCOMPARE(status->minimum(), 0);
    // The bar counts milliseconds, so 5000 is the full splash time.
    QCOMPARE(status->maximum(), 5000);
}

void ShellWidgetsTest::splashAdvance_data()
{
    QTest::addColumn<qint64>("startTick");
    QTest::addColumn<qint64>("tick");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("finished");
    QTest::newRow("at the start") << qint64(1000) << qint64(1000) << 0 << false;
    // The value is the elapsed time: 3500 − 1000 = 2500.
    QTest::newRow("halfway") << qint64(1000) << qint64(3500) << 2500 << false;
    QTest::newRow("one millisecond short") << qint64(1000) << qint64(5999) << 4999 << false;
    // Finished first becomes true when the elapsed time reaches 5000 exactly; at 4999 it is still
    // false.
    QTest::newRow("exactly 5000 ms") << qint64(1000) << qint64(6000) << 5000 << true;
    // 90000 − 1000 = 89000 ms elapsed, but the bar stops at its maximum of 5000.
    QTest::newRow("beyond is capped at the maximum") << qint64(1000) << qint64(90000) << 5000 << true;
    // Both ticks exceed 2^32 (4,294,967,296), and 5,000,004,000 − 5,000,000,000 = 4000 comes out
    // right only if the difference is taken in 64 bits.
    QTest::newRow("ticks beyond 32 bits") << qint64(5'000'000'000) << qint64(5'000'004'000) << 4000 << false;
}

void ShellWidgetsTest::splashAdvance()
{
    QFETCH(qint64, startTick);
    QFETCH(qint64, tick);
    QFETCH(int, value);
    QFETCH(bool, finished);
    // The lambda captures tick by reference, so AdvanceSplash reads the row's current tick and
    // measures from startTick.
    Splash splash(u"DK"_s, [&] { return tick; });
    splash.AdvanceSplash(startTick);
    QCOMPARE(splash.status()->value(), value);
    QCOMPARE(splash.finished(), finished);
}

void ShellWidgetsTest::splashAdvanceYieldsToPendingEvents()
{
    Splash splash(u"DK"_s, [] { return qint64(10); });
    bool ran = false;
    // A zero-time single shot is only queued, so ran becomes true only if AdvanceSplash processes
    // pending events before returning.
    QTimer::singleShot(0, &splash, [&] { ran = true; });
    splash.AdvanceSplash(0);
    QVERIFY2(ran, "AdvanceSplash must let pending window events run");
}

void ShellWidgetsTest::splashPicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format"); // empty: not a picture
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QSize>("shownSize");
    QTest::newRow("bitmap") << u"OPSTART.BMP"_s << QByteArray("BMP") << true << QSize(40, 30);
    // A PNG saved under a .PIC extension must still load, so the format is read from the content
    // rather than the extension.
    QTest::newRow("PNG under another extension") << u"OPSTART.PIC"_s << QByteArray("PNG") << true << QSize(40, 30);
    // The text file fails to load, and the shown size stays at the built-in 330 by 250.
    QTest::newRow("not a picture keeps the built-in one") << u"OPSTART.TXT"_s << QByteArray() << false
                                                          << QSize(330, 250);
}

void ShellWidgetsTest::splashPicture()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QFETCH(bool, loaded);
    QFETCH(QSize, shownSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    if (format.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dette er ikke et billede.\r\n");
    } else {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path, format.constData()));
    }
    Splash splash(u"DK"_s, [] { return qint64(0); });
    QCOMPARE(splash.loadPicture(path), loaded);
    QCOMPARE(splash.image()->pixmap().size(), shownSize);
}

void ShellWidgetsTest::progressWindowCancels_data()
{
    QTest::addColumn<QString>("press"); // "<Escape>" or the text of the button to click
    QTest::newRow("Escape cancels, as in every box of the program") << u"<Escape>"_s;
    QTest::newRow("a click on the Danish cancel button") << u"Annuller"_s;
}

// A procedure on the window thread reports ten steps; the user answers while
// step 3 is shown. The procedure sees it at its next check and stops there.
void ShellWidgetsTest::progressWindowCancels()
{
    QFETCH(QString, press);
    // A shown owner gives the progress window a visible parent to sit over while it is modal.
    QWidget owner;
    owner.show();
    ProgressWindow progress(u"Gem backup"_s, &owner);
    QProgressDialog *window = progress.window();
    QVERIFY(window->isVisible());

    progress.setRange(0, 10);
    progress.setText(u"Kopierer medldata.mdb …"_s);
    int lastStep = -1;
    // cancelled is checked before each step, so a cancel made during step 3 stops the loop before
    // step 4.
    for (int step = 0; step <= 10 && !progress.cancelled(); ++step) {
        if (step == 3) {
            // At the start of step 3 the bar still shows 2, the value set in the previous pass.
            QCOMPARE(window->value(), 2);
            QCOMPARE(window->maximum(), 10);
            QCOMPARE(window->labelText(), u"Kopierer medldata.mdb …"_s);
            // Delivered only if reporting lets the window take events.
            QTimer::singleShot(0, window, [&] {
                if (press == u"<Escape>"_s) {
                    QTest::keyClick(window, Qt::Key_Escape);
                    return;
                }
                for (QPushButton *button : window->findChildren<QPushButton *>())
                    if (button->text() == press)
                        QTest::mouseClick(button, Qt::LeftButton);
            });
        }
        // Setting the value must let the window process events; that is when the queued key or
        // click lands and sets cancelled, so lastStep ends at 3.
        progress.setValue(step);
        lastStep = step;
    }
    QCOMPARE(lastStep, 3);
    QVERIFY(progress.cancelled());
}

void ShellWidgetsTest::danishQtTexts_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("english");
    QTest::addColumn<QString>("danish");
    QTest::newRow("the standard buttons of Qt's dialogs") << QByteArray("QPlatformTheme") << QByteArray("Cancel")
                                                          << u"Annuller"_s;
    QTest::newRow("the printer setup's own words") << QByteArray("QPrintDialog") << QByteArray("Print")
                                                   << u"Udskriv"_s;
}

// Qt's translations are installed by scripts/install-deps.sh
// (qt6-translations-l10n); the printer setup shows them.
void ShellWidgetsTest::danishQtTexts()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, english);
    QFETCH(QString, danish);
    // Because it is static, installation runs once for both rows, and its result is checked on
    // every row.
    static const bool installed = InstallDanishQtTexts();
    QVERIFY2(installed, "qtbase_da.qm was not found in Qt's translations folder");
    // Each row looks up a source text in its Qt context and expects the installed Danish
    // translation.
    QCOMPARE(QCoreApplication::translate(context.constData(), english.constData()), danish);
}

QTEST_MAIN(ShellWidgetsTest)
#include "ShellWidgetsTest.moc"
