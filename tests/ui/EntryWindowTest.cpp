// The entry window with real widgets and key events on a small season.
#include "ModalDriver.h"
#include "database/Schema.h"
#include "entry/ui/AnmeldWindow.h"
#include "entry/ui/EntryGridView.h"
#include "shell/Session.h"
#include "support/ScriptedMessages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace devires;
using namespace Qt::StringLiterals;

// Each private slot is a Qt Test case, and init runs before every one and cleanup after it. Each
// case gets its own member file, a session reading it and the scripted message box, and may open
// any number of entry windows that share that session.
class EntryWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds a new member file per case, so no case sees what an earlier one wrote.
    void init();
    // Destroys the windows before the session they were built on.
    void cleanup();

    void typedRaceIsLoadedOnLeavingTheCombo();
    void weekWithoutRacesLeavesNoRace();
    void quoteInTheColourCodeIsARaceNotFound();
    void gameKeysSaveAndMoveDown();
    void arrowRightPassesLockedColumns();
    void clubIsTypedInUpperCase();
    void clubAndCommentTakeOnlyTheCodePage();
    void closingAsksAboutSportPigeons();
    void loftGameAndComment();
    void otherWindowFollowsChanges();
    void changesOfAnotherProgramShow();
    void aKeyOnAnEntryDeletedElsewhere();
    void layoutFollowsTheSize();
    void enteringAndRemovingFollowTheGridAndTheList();
    void serialNumberOfSeveralPigeonsAsksWhich();
    void historyOfTheRowDoubleClicked();

private:
    // Opens an entry window on the shared session; pass false when the case does not depend on
    // keyboard focus or on which window is active.
    Anmeld *openWindow(bool activate = true);
    // Picks a race by its colour code without keys or focus, so it also works on a window in the
    // background.
    void chooseRace(Anmeld *w, const QString &code);
    void exec(const QString &sql, const std::vector<Value> &params = {})
    {
        // QVERIFY2 returns from this helper only, so a failing statement is recorded while the
        // calling case carries on.
        QVERIFY2(session->memberDb.execute(sql, params), qPrintable(session->memberDb.lastError().description));
    }
    // Returns the first value the query yields from the member file.
    Value scalar(const QString &sql) { return session->memberDb.scalar(sql); }
    // The press and release of a real double-click come before the double-click itself.
    static void doubleClick(QWidget *viewport, QPoint at)
    {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
    // Looks a widget up by its object name and gives null when none has that name and type.
    template <typename T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }

    // Lives as long as the fixture object, so it holds the file of every case run.
    QTemporaryDir dir;
    // Recreated by init and released by cleanup after the windows that refer to it.
    std::unique_ptr<Session> session;
    // Stands in for the user's answers: answers are queued before the action that asks, and
    // shown() and texts() record what was put up.
    ScriptedMessages messages;
    // Owns the windows opened by a case, so they go when cleanup clears the list.
    std::vector<std::unique_ptr<Anmeld>> windows;
};

// Week 20 has races 91 (every game, loft game), 92 (private stakes B only
// missing) and 95; week 21 has none. Four pigeons are entered in race 91.
void EntryWindowTest::init()
{
    // The folder outlives the cases, so a counter keeps the files apart: the third case run
    // creates medldata-3.mdb.
    static int run = 0;
    session = std::make_unique<Session>();
    QVERIFY(session->memberDb.create(dir.filePath(u"medldata-%1.mdb"_s.arg(++run))));
    QVERIFY(Schema::createTemplate(session->memberDb));
    exec(u"INSERT INTO Indskud VALUES ('ZEF', 5,5,10,0,0,0, 0,0,0,0,0,0, 10,0,0,20, 25)"_s);
    exec(u"INSERT INTO Indskud VALUES ('Sektion', 4,4,8,8,16,16, 0,0,0,0,0,0, 8,8,0,0, 20)"_s);
    exec(u"INSERT INTO Markering (Sport_ZEF, Sport_ZEF_L, Sport_ZEF_M, Sport_Sektion, Sport_Privat) VALUES (3, 2, 4, 5, 6)"_s);
    exec(u"INSERT INTO Stationer VALUES ('001', 'Alfa', 100)"_s);
    // The -1 columns switch the classes and the loft game on for race 91, as the Sportsdue filter
    // below counts -1 as true. MaxAntMark limits it to two markings.
    exec(u"INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Sliptid, Kl_P, Kl_E, Kl_R, Slagspil_S, MaxAntMark)"
         " VALUES (20, '91', '001', '2015-05-16', '07:30', -1, -1, -1, -1, 2)"_s);
    exec(u"INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Kl_P) VALUES (20, '92', '001', -1)"_s);
    // Race 95 has no station.
    exec(u"INSERT INTO Kapflyvninger (Uge, Farvekode, Station) VALUES (20, '95', NULL)"_s);
    // A, U and X are shown in lblHanner, lblHunner and lblUnger, as the counts in the cases bear
    // out.
    const char16_t *pigeons[][2] = {{u"050-20-0001", u"A"}, {u"050-20-0002", u"U"}, {u"050-20-0003", u"X"},
                                    {u"050-20-0004", u"A"}, {u"050-20-0005", u"U"}, {u"050-20-0006", u"X"}};
    for (const auto &p : pigeons)
        exec(u"INSERT INTO Duer (Ringnummer, \"Køn\", Aktiv) VALUES (?, ?, -1)"_s,
             {QString::fromUtf16(p[0]), QString::fromUtf16(p[1])});
    // Only 0001 to 0004 are entered, so the list of race 91 offers 0005 and 0006.
    for (int i = 1; i <= 4; ++i)
        exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', ?)"_s, {u"050-20-000%1"_s.arg(i)});
    // Loading may show messages; the fresh ScriptedMessages after it keeps them out of what the
    // cases count.
    QVERIFY(LoadSettings(session->memberDb, session->settings, messages));
    // The windows open on this week.
    session->currentWeek = 20;
    messages = ScriptedMessages();
}

void EntryWindowTest::cleanup()
{
    // The unique_ptrs own the windows; delete-on-close would let Qt delete a window too.
    for (auto &w : windows)
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Anmeld holds the session it was built with, so the windows must go before session.reset().
    windows.clear();
    session.reset();
}

Anmeld *EntryWindowTest::openWindow(bool activate)
{
    // Built on *session and the shared messages, so every window of a case sees the same file and
    // the same answer queue.
    windows.push_back(std::make_unique<Anmeld>(*session, messages));
    Anmeld *w = windows.back().get();
    // Keeps close() from deleting a window the vector owns, since closingAsksAboutSportPigeons
    // closes one.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The size the layout case also starts from.
    w->resize(1000, 700);
    w->show();
    if (activate) {
        w->activateWindow();
        // A window that does not become active only gives a warning; a case that needs focus then
        // fails on its own checks.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the entry window did not become active");
    }
    return w;
}

void EntryWindowTest::chooseRace(Anmeld *w, const QString &code)
{
    auto *race = child<QComboBox>(w, "cboKFK");
    // Writes the code into the edit field and then calls raceChosen(), the step that leaving the
    // combo takes in typedRaceIsLoadedOnLeavingTheCombo.
    race->setEditText(code);
    w->raceChosen();
}

void EntryWindowTest::typedRaceIsLoadedOnLeavingTheCombo()
{
    Anmeld *w = openWindow();
    QCOMPARE(w->windowTitle(), u"Anmeld"_s);
    auto *race = child<QComboBox>(w, "cboKFK");
    // Week 20 has races 91, 92 and 95.
    QCOMPARE(race->count(), 3);
    // The grid stays disabled until a race is loaded.
    QVERIFY(!w->grid()->isEnabled());

    race->setFocus();
    QTest::keyClicks(race, u"91"_s);
    QTest::keyClick(race, Qt::Key_Tab);
    // Typing the bare code is enough: on leaving, the race is found and shown as code and station
    // name.
    QCOMPARE(race->currentText(), u"91 - Alfa"_s);
    QCOMPARE(w->windowTitle(), u"Uge 20, KFK 91 - Alfa"_s);
    // Slipdato 2015-05-16 and Sliptid 07:30 are shown day first as 16-05-2015 07:30.
    QCOMPARE(child<QLabel>(w, "lblSlip")->text(), u"16-05-2015 07:30"_s);
    QCOMPARE(w->grid()->model()->rowCount(), 4);
    // Of the four entered, 0001 and 0004 are A, 0002 is U and 0003 is X, giving 2, 1 and 1.
    QCOMPARE(child<QLabel>(w, "lblHanner")->text(), u"2"_s);
    QCOMPARE(child<QLabel>(w, "lblHunner")->text(), u"1"_s);
    QCOMPARE(child<QLabel>(w, "lblUnger")->text(), u"1"_s);
    // The list offers the two pigeons not entered.
    auto *list = child<QListWidget>(w, "lstDuer");
    QCOMPARE(list->count(), 2);
    // The list is in ring number order, with the sex after the ring.
    QCOMPARE(list->item(0)->text(), u"050-20-0005 U"_s);
    QVERIFY(child<QCheckBox>(w, "chkSlagspil")->isEnabled());

    // Back into the combo: the free sport places are offered first; No
    // lets the user on. Leaving with the race already shown reads nothing.
    QSignalSpy resets(w->grid()->model(), &QAbstractItemModel::modelReset);
    // The answer is queued first, because the question comes up as the combo takes focus.
    messages.addAnswer(Messages::No);
    race->setFocus(Qt::MouseFocusReason);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().title, u"Sportsduer"_s);
    QVERIFY(race->hasFocus());
    QTest::keyClick(race, Qt::Key_Tab);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(messages.shown().size(), 1);
}

void EntryWindowTest::weekWithoutRacesLeavesNoRace()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    auto *week = child<QComboBox>(w, "cboUge");
    messages.addAnswer(Messages::No); // leave the free sport places free
    week->setFocus();
    week->lineEdit()->selectAll();
    // The letter is dropped: 2, a, 1 leaves 21.
    QTest::keyClicks(week, u"2a1"_s); // only digits are taken
    QCOMPARE(week->currentText(), u"21"_s);
    // Leaving the week combo loads week 21, which has no races.
    QTest::keyClick(week, Qt::Key_Tab);
    QCOMPARE(child<QComboBox>(w, "cboKFK")->count(), 0);
    QCOMPARE(child<QComboBox>(w, "cboKFK")->currentText(), QString());
    QCOMPARE(w->windowTitle(), u"Anmeld"_s);
    QCOMPARE(w->grid()->model()->rowCount(), 0);
    QVERIFY(!w->grid()->isEnabled());
    QVERIFY(!child<QCheckBox>(w, "chkSlagspil")->isEnabled());
    QCOMPARE(child<QListWidget>(w, "lstDuer")->count(), 0);
    // The window writes the week it shows back to the session.
    QCOMPARE(session->currentWeek, 21);
}

void EntryWindowTest::quoteInTheColourCodeIsARaceNotFound()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    // A quote in the code is reported as an unknown race, not as a database error, and race 91
    // stays shown.
    chooseRace(w, u"9'"_s);
    QCOMPARE(messages.texts(), QStringList{u"Kapflyvning er ikke registreret."_s});
    QCOMPARE(messages.shown().first().title, u"Fejl"_s);
    QCOMPARE(child<QComboBox>(w, "cboKFK")->currentText(), u"91 - Alfa"_s);
    QCOMPARE(w->grid()->model()->rowCount(), 4);
}

// Race 91 allows 3 sport pigeons and 2 markings.
void EntryWindowTest::gameKeysSaveAndMoveDown()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    EntryGridView *grid = w->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, EntryColumn::IsSportsdue));
    // Each Space marks a sport pigeon and moves down, from row 0 to row 3.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(scalar(u"SELECT count(*) FROM Deltagere WHERE Sportsdue"_s).toInt(), 3);
    // A fourth mark would exceed the three sport places of race 91, so it is refused with a
    // message and the cursor stays.
    QTest::keyClick(grid, Qt::Key_X);
    QCOMPARE(messages.texts(), QStringList{u"Der kan ikke anmeldes flere sportsduer."_s});
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(grid->model()->index(3, EntryColumn::IsSportsdue).data().toString(), QString());

    // A class with a stake is stored; one without (A4) and a letter are not.
    grid->setCurrentIndex(grid->model()->index(0, EntryColumn::SektionA));
    // A valid class is stored and moves the cursor down a row, from row 0 to row 1.
    QTest::keyClick(grid, Qt::Key_3);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, EntryColumn::SektionA));
    QTest::keyClick(grid, Qt::Key_4);
    // Neither key stores anything or moves the cursor.
    QTest::keyClick(grid, Qt::Key_Q);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, EntryColumn::SektionA));
    // Only row 0 holds a class; the empty rows are read as '-', giving 3---.
    QCOMPARE(scalar(u"SELECT group_concat(coalesce(SektionA, '-'), '') FROM Deltagere"_s).toText(), u"3---"_s);

    // The last row stays current; Delete clears.
    grid->setCurrentIndex(grid->model()->index(3, EntryColumn::IsPulje));
    // On the last row there is nowhere to move, so row 3 stays current after the X is stored.
    QTest::keyClick(grid, Qt::Key_X);
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(grid->model()->index(3, EntryColumn::IsPulje).data().toString(), u"X"_s);
    // Delete clears the same cell again, which the count of Pulje rows confirms.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(scalar(u"SELECT count(*) FROM Deltagere WHERE Pulje"_s).toInt(), 0);
}

// Race 92: Sek. B has no stakes, the group games belong to 91 alone, so a
// move right from Sek. A passes three columns and lands on Pulje.
void EntryWindowTest::arrowRightPassesLockedColumns()
{
    // Gives race 92 one entry, so its grid has a row to move in.
    exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '92', '050-20-0005')"_s);
    Anmeld *w = openWindow();
    chooseRace(w, u"92"_s);
    EntryGridView *grid = w->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, EntryColumn::SektionA));
    // Sek. B and the two group games are locked for race 92, so one Right lands on Pulje.
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->currentIndex().column(), int(EntryColumn::IsPulje));
    // Left passes the same locked columns back to Sek. A.
    QTest::keyClick(grid, Qt::Key_Left);
    QCOMPARE(grid->currentIndex().column(), int(EntryColumn::SektionA));
}

void EntryWindowTest::clubIsTypedInUpperCase()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    EntryGridView *grid = w->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, EntryColumn::Forening));
    // The first letter opens the editor and becomes its first character, already in upper case.
    QTest::keyClick(grid, Qt::Key_A, Qt::NoModifier);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), u"A"_s);
    // 1 + 12 letters are typed but only ten are kept, giving ABCDEFGHIJ.
    QTest::keyClicks(editor, u"bcdefghijklm"_s);
    QTest::keyClick(editor, Qt::Key_Return); // the editor commits from the event loop
    QTRY_COMPARE(scalar(u"SELECT Forening FROM Deltagere WHERE Ringnummer = '050-20-0002'"_s).toText(), u"ABCDEFGHIJ"_s);
    // Space clears the club to Null and moves on.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, EntryColumn::Forening));
    // Unlike the game columns, Space here sets the club to NULL and moves the cursor from row 1 to
    // row 2.
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(scalar(u"SELECT Forening FROM Deltagere WHERE Ringnummer = '050-20-0002'"_s).isNull());
    QCOMPARE(grid->currentIndex().row(), 2);
}

// The club and comment editors take no character that the club program's
// code page lacks; "µ" is typed and stays the micro sign in upper case.
void EntryWindowTest::clubAndCommentTakeOnlyTheCodePage()
{
    // Sends only a key press carrying the character and no key code, so the character itself is
    // what the editor or the grid checks.
    const auto type = [](QWidget *target, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    };
    const auto stored = [&](const char *field) {
        return scalar(u"SELECT %1 FROM Deltagere WHERE Ringnummer = '050-20-0002'"_s.arg(QLatin1String(field))).toText();
    };
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    EntryGridView *grid = w->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, EntryColumn::Forening));
    // Refused on the grid: no editor opens and a message names the character.
    type(grid, u"ł"_s);
    QVERIFY2(!qobject_cast<QLineEdit *>(QApplication::focusWidget()), "no editor opened");
    QCOMPARE(messages.texts(),
             QStringList{u"Tegnet \"ł\" kan ikke bruges: foreningsprogrammets filer kan ikke rumme det."_s});

    // The micro sign is accepted and opens the editor.
    type(grid, u"µ"_s);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // Inside the editor a refused character is dropped without a message, as the single message
    // counted at the end shows.
    type(editor, u"ł"_s);
    QTest::keyClicks(editor, u"ab"_s);
    // The pasted text adds nothing, as the compare that follows shows.
    editor->insert(u"Łódź"_s); // as a paste
    QCOMPARE(editor->text(), u"µAB"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(stored("Forening"), u"µAB"_s);

    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, EntryColumn::Kommentarer));
    // The comment column opens its editor on a letter too, but keeps lower case, as mild shows.
    type(grid, u"m"_s);
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    type(editor, u"ł"_s);
    QTest::keyClicks(editor, u"ild"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(stored("Kommentarer"), u"mild"_s);
    // Only the refusal on the grid put up a message.
    QCOMPARE(messages.shown().size(), 1);
}

// Four entries and three sport places: closing asks to mark them now.
// With two entries only, it offers to mark them all.
void EntryWindowTest::closingAsksAboutSportPigeons()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    // Yes means mark them now, so the window stays open with four entries for three places.
    messages.addAnswer(Messages::Yes);
    QVERIFY(!w->close());
    QCOMPARE(messages.shown().last().title, u"Sportsduer"_s);

    // Two entries remain, fewer than the three sport places.
    exec(u"DELETE FROM Deltagere WHERE Ringnummer > '050-20-0002'"_s);
    // The rows were deleted behind the window's back with no notice, so it is told to read them
    // again.
    w->state().reloadEntries();
    // Cancel keeps the window open.
    messages.addAnswer(Messages::Cancel);
    QVERIFY(!w->close());
    // Yes marks both remaining pigeons and lets the window close.
    messages.addAnswer(Messages::Yes);
    QVERIFY(w->close());
    QCOMPARE(messages.shown().last().title, u"Deviresprogram"_s);
    QCOMPARE(scalar(u"SELECT count(*) FROM Deltagere WHERE Sportsdue"_s).toInt(), 2);
}

void EntryWindowTest::loftGameAndComment()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    auto *loft = child<QCheckBox>(w, "chkSlagspil");
    QVERIFY(!loft->isChecked());
    // On, off, on: three clicks end checked with one row in Slagspil.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(loft, Qt::LeftButton);
    QVERIFY(loft->isChecked());
    QCOMPARE(scalar(u"SELECT count(*) FROM Slagspil WHERE Uge = 20 AND Farvekode = '91'"_s).toInt(), 1);

    auto *comment = child<QLineEdit>(w, "txtKommentarer");
    // The comment is saved when focus leaves its field.
    const auto leave = [&](const QString &text) {
        comment->setFocus();
        comment->setText(text);
        w->grid()->setFocus(Qt::TabFocusReason);
    };
    const auto stored = [&] {
        return scalar(u"SELECT group_concat(Kommentarer, '|') FROM Kapflyvninger_X WHERE Uge = 20"_s);
    };
    leave(u"Vind fra nord"_s);
    QCOMPARE(stored().toText(), u"Vind fra nord"_s);
    leave(u"Regn"_s);
    QCOMPARE(stored().toText(), u"Regn"_s);
    // An empty comment leaves no text: group_concat gives NULL when no row holds a comment.
    leave(QString());
    QVERIFY(stored().isNull());
    QVERIFY(messages.shown().isEmpty());

    // A race that stopped offering the loft game loses its row when shown.
    exec(u"UPDATE Kapflyvninger SET Slagspil_S = 0 WHERE Farvekode = '91'"_s);
    Anmeld *other = openWindow(false);
    // Loading race 91 in a new window disables the check box and removes the Slagspil row left
    // from before.
    chooseRace(other, u"91"_s);
    QVERIFY(!child<QCheckBox>(other, "chkSlagspil")->isEnabled());
    QCOMPARE(scalar(u"SELECT count(*) FROM Slagspil"_s).toInt(), 0);
}

void EntryWindowTest::otherWindowFollowsChanges()
{
    // Neither window is activated; these changes pass through the session without focus or
    // polling.
    Anmeld *first = openWindow(false);
    Anmeld *second = openWindow(false);
    chooseRace(first, u"91"_s);
    chooseRace(second, u"91"_s);
    EntryGridView *grid = first->grid();
    grid->setCurrentIndex(grid->model()->index(2, EntryColumn::IsSportsdue));
    // The mark made in the first window shows in the second one at once.
    QTest::keyClick(grid, Qt::Key_X);
    QCOMPARE(second->grid()->model()->index(2, EntryColumn::IsSportsdue).data().toString(), u"X"_s);
    // The pigeon entered elsewhere leaves the other window's list.
    exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0005')"_s);
    Q_EMIT session->notices.entriesChanged(20, u"91"_s);
    // 0005 is now entered: the list drops from 2 to 1 and the grid grows from 4 to 5.
    QCOMPARE(child<QListWidget>(second, "lstDuer")->count(), 1);
    QCOMPARE(second->grid()->model()->rowCount(), 5);

    // The loft game and the comment follow as well.
    QTest::mouseClick(child<QCheckBox>(first, "chkSlagspil"), Qt::LeftButton);
    QVERIFY(child<QCheckBox>(second, "chkSlagspil")->isChecked());
    QVERIFY(first->state().saveComment(u"Modvind"_s));
    QCOMPARE(child<QLineEdit>(second, "txtKommentarer")->text(), u"Modvind"_s);
}

// Another program (here a second connection to the file) enters a pigeon:
// the active window shows it within a second, one in the background as soon
// as it is activated. Without such changes nothing is read again.
void EntryWindowTest::changesOfAnotherProgramShow()
{
    Anmeld *back = openWindow();
    // Opened last, so this window is the active one.
    Anmeld *front = openWindow();
    chooseRace(back, u"91"_s);
    chooseRace(front, u"91"_s);
    QCOMPARE(child<QListWidget>(front, "lstDuer")->count(), 2);
    QSignalSpy frontResets(front->grid()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy backResets(back->grid()->model(), &QAbstractItemModel::modelReset);
    // More than a second passes with no change to the file, and neither grid is reloaded.
    QTest::qWait(1200);
    QCOMPARE(frontResets.count(), 0);
    QCOMPARE(backResets.count(), 0);

    // A second connection to the same file plays the other program.
    Database other;
    QVERIFY(other.open(session->memberDb.path()));
    // The inserted pigeon 0005 is a U and a sport pigeon.
    QVERIFY(other.execute(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Sportsdue) VALUES (20, '91', '050-20-0005', -1)"_s));
    QTRY_COMPARE_WITH_TIMEOUT(front->grid()->model()->rowCount(), 5, 1000);
    QCOMPARE(child<QListWidget>(front, "lstDuer")->count(), 1);
    // 0002 and now 0005 are U, giving 2.
    QCOMPARE(child<QLabel>(front, "lblHunner")->text(), u"2"_s);
    QCOMPARE(front->state().counts().antSport, 1);

    QVERIFY(other.execute(u"DELETE FROM Deltagere WHERE Ringnummer = '050-20-0001'"_s));
    // The background window still shows five rows until it is activated.
    back->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(back));
    // 0001 was deleted from the five, leaving four rows, and 0001 returns to the list next to
    // 0006.
    QCOMPARE(back->grid()->model()->rowCount(), 4);
    QCOMPARE(child<QListWidget>(back, "lstDuer")->count(), 2);
    // Of the A pigeons only 0004 is left entered.
    QCOMPARE(child<QLabel>(back, "lblHanner")->text(), u"1"_s);
    QVERIFY(messages.shown().isEmpty());
}

// Another program deleted the entry under the cursor: the key is refused
// with a message, and the grid, the list and the counts show the file again.
void EntryWindowTest::aKeyOnAnEntryDeletedElsewhere()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    EntryGridView *grid = w->grid();
    grid->setCurrentIndex(grid->model()->index(1, EntryColumn::IsPulje));
    Database other;
    QVERIFY(other.open(session->memberDb.path()));
    // The row under the cursor, 0002, is deleted behind the window's back.
    QVERIFY(other.execute(u"DELETE FROM Deltagere WHERE Ringnummer = '050-20-0002'"_s));

    // The key is refused with a message, and the window reads the file again.
    QTest::keyClick(grid, Qt::Key_X);
    QCOMPARE(messages.texts(), QStringList{u"Deltageren findes ikke længere. Listen er opdateret."_s});
    QCOMPARE(grid->model()->rowCount(), 3);
    // The cursor keeps its row and column, which now belong to 0003, and nothing was stored.
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, EntryColumn::IsPulje));
    QCOMPARE(grid->model()->index(1, EntryColumn::IsPulje).data().toString(), QString());
    // 0002 is offered again next to 0005 and 0006.
    QCOMPARE(child<QListWidget>(w, "lstDuer")->count(), 3);
    // 0002 was the only U entered.
    QCOMPARE(child<QLabel>(w, "lblHunner")->text(), u"0"_s);
    QCOMPARE(scalar(u"SELECT count(*) FROM Deltagere WHERE Pulje <> 0"_s).toInt(), 0);
}

// The divider halves the room below the race's fields; the grid takes what
// is under it, and a window too low for it still shows a grid.
void EntryWindowTest::layoutFollowsTheSize()
{
    Anmeld *w = openWindow(false);
    // Pixels per twip, with 1440 twips to the inch: at 96 dpi a twip is 1/15 px, so 120 twips are
    // 8 px.
    const double twip = w->logicalDpiX() / 1440.0;
    auto *week = child<QComboBox>(w, "cboUge");
    auto *race = child<QComboBox>(w, "cboKFK");
    auto *line2 = child<QWidget>(w, "lin2");

    w->resize(1000, 700);
    // The grid fills the window to its bottom and right edges.
    QCOMPARE(w->grid()->geometry().bottom(), w->height() - 1);
    QCOMPARE(w->grid()->geometry().right(), w->width() - 1);
    // The grid starts 120 twips below the divider, with a pixel of slack for rounding.
    QVERIFY(qAbs(w->grid()->y() - line2->y() - 120 * twip) <= 1);
    QVERIFY(line2->y() > w->height() / 2 - 20 && line2->y() < w->height() / 2 + 60);
    QVERIFY(qAbs(child<QWidget>(w, "chkSlagspil")->x() - race->geometry().right() - 225 * twip) <= 2);
    QVERIFY(child<QWidget>(w, "lblUnger")->y() < line2->y());

    // The window is too small for its contents.
    w->resize(300, 150);
    // The race combo shrinks to the week combo's width.
    QCOMPARE(race->width(), week->width());
    // The divider keeps its lowest place, 204 px at 96 dpi.
    QVERIFY(line2->y() >= int(3060 * twip) - 1);
    // The grid keeps its least height: 2000 twips, about 133 px at 96 dpi.
    QVERIFY(qAbs(w->grid()->height() - 2000 * twip) <= 1);
}


// Race 91 offers 0005 (U) and 0006 (X).
void EntryWindowTest::enteringAndRemovingFollowTheGridAndTheList()
{
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    auto *list = child<QListWidget>(w, "lstDuer");
    EntryGridView *grid = w->grid();

    // "Anmeld" with nothing selected.
    list->clearSelection();
    // With no pigeon selected, Anmeld only shows a message.
    QTest::mouseClick(child<QPushButton>(w, "cmdAnmeld"), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{u"Der er ikke valgt nogen ringnumre."_s});

    // The selected pigeon goes in: its row is current, the highlight moves on.
    list->setCurrentRow(0);
    QTest::mouseClick(child<QPushButton>(w, "cmdAnmeld"), Qt::LeftButton);
    // Entering 0005 gives five rows, and its row becomes current.
    QCOMPARE(grid->model()->rowCount(), 5);
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), u"050-20-0005"_s);
    // The list's highlight moves on to 0006, which is also selected.
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentItem()->text(), u"050-20-0006 X"_s);
    QVERIFY(list->currentItem()->isSelected());
    // 0005 is a U, so Hunner goes from 1 to 2.
    QCOMPARE(child<QLabel>(w, "lblHunner")->text(), u"2"_s);

    // A double-click enters the pigeon under the mouse.
    doubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
    // The double-click entered 0006, an X: the list is empty and Unger is 2.
    QCOMPARE(list->count(), 0);
    QCOMPARE(child<QLabel>(w, "lblUnger")->text(), u"2"_s);
    QCOMPARE(scalar(u"SELECT count(*) FROM Deltagere WHERE Farvekode = '91'"_s).toInt(), 6);

    // "Slet" on the last row: the new last row is current, the pigeon is offered again.
    grid->setCurrentIndex(grid->model()->index(5, EntryColumn::Forening));
    QTest::mouseClick(child<QPushButton>(w, "cmdSlet"), Qt::LeftButton);
    QCOMPARE(grid->model()->rowCount(), 5);
    // The new last row, 4, is current in the same column.
    QCOMPARE(grid->currentIndex(), grid->model()->index(4, EntryColumn::Forening));
    QCOMPARE(list->count(), 1);
    QCOMPARE(child<QLabel>(w, "lblUnger")->text(), u"1"_s);
    // Slet hands the focus back to the grid.
    QVERIFY(grid->hasFocus());
    QCOMPARE(messages.shown().size(), 1);
}

void EntryWindowTest::serialNumberOfSeveralPigeonsAsksWhich()
{
    // Two more pigeons share serial number 0012 with different prefixes, so typing 12 matches
    // both.
    exec(u"INSERT INTO Duer (Ringnummer, \"Køn\", Aktiv) VALUES ('051-20-0012', 'A', -1), ('052-20-0012', 'U', -1)"_s);
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    auto *serial = child<QLineEdit>(w, "txtLbnr");
    serial->setFocus();

    // Ok without a choice is refused and the dialog stays; Annuller enters nothing.
    QStringList listed;
    bool stayed = false;
    // The handler is set up before the key that opens the dialog.
    whenModal([&](QWidget *dialog) {
        auto *items = dialog->findChild<QListWidget *>(u"RingNumre"_s);
        for (int i = 0; i < items->count(); ++i)
            listed << items->item(i)->text();
        // Ok with nothing chosen is refused with a message, and the dialog stays visible.
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
        stayed = dialog->isVisible();
        // Annuller closes the dialog without entering anything.
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnCancel"_s), Qt::LeftButton);
    });
    QTest::keyClicks(serial, u"12"_s);
    QTest::keyClick(serial, Qt::Key_Return);
    QCOMPARE(listed, (QStringList{u"051-20-0012 A"_s, u"052-20-0012 U"_s}));
    QVERIFY(stayed);
    QCOMPARE(messages.texts(), QStringList{u"Vælg et ringnummer."_s});
    // The typed serial number is shown padded to four digits and stays for the next try.
    QCOMPARE(serial->text(), u"0012"_s);
    QCOMPARE(w->grid()->model()->rowCount(), 4);

    // The pigeon chosen is entered.
    whenModal([](QWidget *dialog) {
        auto *items = dialog->findChild<QListWidget *>(u"RingNumre"_s);
        // Row 1 is 052-20-0012.
        items->setCurrentRow(1);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
    });
    // The keypad Enter starts the search too.
    QTest::keyClick(serial, Qt::Key_Enter);
    QCOMPARE(w->grid()->model()->rowCount(), 5);
    QCOMPARE(scalar(u"SELECT count(*) FROM Deltagere WHERE Ringnummer = '052-20-0012'"_s).toInt(), 1);
    QCOMPARE(messages.shown().size(), 1);
}

void EntryWindowTest::historyOfTheRowDoubleClicked()
{
    // An entry in a race of week 19 that has no row in Kapflyvninger.
    exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (19, '93', '050-20-0002')"_s);
    Anmeld *w = openWindow();
    chooseRace(w, u"91"_s);
    EntryGridView *grid = w->grid();

    QString caption, ring;
    QStringList rows;
    // Reads the first four columns of each history row, then closes the dialog.
    auto readHistory = [&](QWidget *dialog) {
        caption = dialog->windowTitle();
        ring = dialog->findChild<QComboBox *>(u"cboRingnr"_s)->currentText();
        auto *table = dialog->findChild<QTableView *>(u"dbgKapfl"_s);
        rows.clear();
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << table->model()->index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdClose"_s), Qt::LeftButton);
    };
    whenModal(readHistory);
    // Row 1 of the grid is 0002.
    doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
    QCOMPARE(caption, u"Duehistorik"_s);
    QCOMPARE(ring, u"050-20-0002"_s);
    // The week 19 race has no station, which shows as ' - ' with an empty distance. Race 91 shows
    // station 001 with name and distance 100.
    QCOMPARE(rows, (QStringList{u"19|93| - |"_s, u"20|91|001 - Alfa|100"_s}));

    // "Historik" with no pigeon current in the list: an empty ring, no rows.
    child<QListWidget>(w, "lstDuer")->setCurrentItem(nullptr);
    whenModal(readHistory);
    QTest::mouseClick(child<QPushButton>(w, "cmdHistorik"), Qt::LeftButton);
    QCOMPARE(ring, QString());
    QVERIFY(rows.isEmpty());
    QVERIFY(messages.shown().isEmpty());
}

// Creates the application object and runs each slot between init and cleanup.
QTEST_MAIN(EntryWindowTest)
#include "EntryWindowTest.moc"
