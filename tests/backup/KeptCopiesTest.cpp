// What the next run does with a copy that a run cut short left beside a kept
// copy of the database: it removes only what is no copy of anything lost,
// completes it where nothing gives way but the database in place, and names
// it otherwise; the files of a run still going it leaves alone.
#include "BackupFixtures.h"
#include "tests/support/EndedRun.h"

#include "backup/KeptCopies.h"
#include "database/Database.h"
#include "support/ScriptedMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

// The kept copy's name; leftover names are built from it as "<Kept>-<pid>-1.ny".
const QString Kept = u"medldata-før-import.mdb"_s;

// The bytes of a small database holding one text.
QByteArray databaseHolding(const QString &folder, const QString &text)
{
    // A scratch file inside the folder; the inner scope closes the database before its bytes are
    // read.
    const QString path = folder + u"/make.mdb"_s;
    {
        Database db;
        EXPECT_TRUE(db.create(path));
        EXPECT_TRUE(db.execute(u"CREATE TABLE Duer (Ringnummer TEXT)"_s));
        EXPECT_TRUE(db.execute(u"INSERT INTO Duer VALUES (?)"_s, {text}));
        // A few pages, so that half a file is shorter than its header says.
        EXPECT_TRUE(db.execute(u"CREATE TABLE Fyld (x)"_s));
        // Four rows of 3000 zero bytes each add about 12000 bytes of pages.
        EXPECT_TRUE(db.execute(u"INSERT INTO Fyld SELECT zeroblob(3000) FROM (VALUES (1), (2), (3), (4))"_s));
    }
    const QByteArray bytes = readFile(path);
    // The scratch file is removed so it does not lie beside the database while settle looks at the
    // folder.
    QFile::remove(path);
    return bytes;
}

TEST(KeptCopies, ALeftoverIsRemovedOnlyWhenNothingIsLostCompletedWhereNothingGivesWayAndNamedOtherwise)
{
    // Content is what the leftover holds, KeptNow is what sits under the kept name beforehand, and
    // End is the outcome each case expects.
    enum class Content { InPlace, Other, HalfOfInPlace, HalfOfOther };
    enum class KeptNow { None, InPlace, Older };
    enum class End { Untouched, Removed, Completed, Reported };
    // gone is the pid of a process that has ended, and going is this test's own, live pid.
    const qint64 gone = endedProcess();
    const qint64 going = QCoreApplication::applicationPid();
    const struct {
        const char *why;
        qint64 pid;
        Content leftover;
        KeptNow kept;
        KeptCopies::Completion completion;
        End end;
    } cases[] = {
        {"a run still going owns it", going, Content::Other, KeptNow::None, KeptCopies::Completion::Allowed, End::Untouched},
        {"cut short while it was written, before anything was replaced", gone, Content::HalfOfInPlace, KeptNow::Older,
         KeptCopies::Completion::Allowed, End::Removed},
        {"a whole copy of a database that was itself cut short (a damaged one that a restore replaced)", gone,
         Content::HalfOfOther, KeptNow::Older, KeptCopies::Completion::Allowed, End::Reported},
        {"made before anything was replaced: the same bytes are in place", gone, Content::InPlace, KeptNow::Older,
         KeptCopies::Completion::Allowed, End::Removed},
        {"the kept name is free", gone, Content::Other, KeptNow::None, KeptCopies::Completion::Allowed, End::Completed},
        {"the kept copy is the database in place: it was put back", gone, Content::Other, KeptNow::InPlace,
         KeptCopies::Completion::Allowed, End::Completed},
        {"the kept copy is another database, which must stay", gone, Content::Other, KeptNow::Older,
         KeptCopies::Completion::Allowed, End::Reported},
        {"the run replaces the kept copy itself", gone, Content::Other, KeptNow::None,
         KeptCopies::Completion::ReportOnly, End::Reported},
    };
    // Each case gets a fresh folder. The three databases differ only in their one text, so their
    // bytes differ.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QByteArray inPlace = databaseHolding(dir.path(), u"i brug"_s);
        const QByteArray other = databaseHolding(dir.path(), u"erstattet"_s);
        const QByteArray older = databaseHolding(dir.path(), u"ældre"_s);
        ASSERT_TRUE(writeFile(dir.filePath(u"medldata.mdb"_s), inPlace));
        // With pid 4242 the name is "medldata-før-import.mdb-4242-1.ny". The first case differs
        // from "the kept name is free" only in this pid, yet expects Untouched instead of
        // Completed.
        const QString name = u"%1-%2-1.ny"_s.arg(Kept).arg(c.pid);
        const QByteArray left = c.leftover == Content::InPlace ? inPlace
            : c.leftover == Content::Other                     ? other
            : c.leftover == Content::HalfOfInPlace             ? inPlace.left(inPlace.size() / 2)
                                                               : other.left(other.size() / 2);
        ASSERT_TRUE(writeFile(dir.filePath(name), left));
        if (c.kept != KeptNow::None) {
            ASSERT_TRUE(writeFile(dir.filePath(Kept), c.kept == KeptNow::InPlace ? inPlace : older));
        }
        // Taken before settle, so every outcome except Completed can be checked to leave the kept
        // name's bytes unchanged.
        const QByteArray keptBefore = readFile(dir.filePath(Kept));

        Database member;
        ASSERT_TRUE(member.open(dir.filePath(u"medldata.mdb"_s)));
        ScriptedMessages messages;
        // settle works with the open member database and the folder, and is told by completion
        // whether it may complete a leftover at all.
        const KeptCopies::Settled settled = KeptCopies::settle(member, dir.path(), Kept, c.completion, messages);

        // completed lists the kept name when the leftover became the kept copy; reported lists the
        // leftover's own name.
        EXPECT_EQ(settled.completed, c.end == End::Completed ? QStringList{Kept} : QStringList());
        EXPECT_EQ(settled.reported, c.end == End::Reported ? QStringList{name} : QStringList());
        // The leftover file survives only when it is left untouched or reported.
        EXPECT_EQ(QFile::exists(dir.filePath(name)), c.end == End::Untouched || c.end == End::Reported);
        EXPECT_EQ(readFile(dir.filePath(Kept)), c.end == End::Completed ? other : keptBefore);
        // A completion or a report shows exactly one box; a removal or an untouched file shows
        // none.
        EXPECT_EQ(messages.shown().size(), c.end == End::Completed || c.end == End::Reported ? 1 : 0);
        if (c.end == End::Reported) {
            // A report must name the leftover file; on failure all texts are printed.
            EXPECT_TRUE(messages.shown().value(0).text.contains(name)) << messages.texts().join(u'\n').toStdString();
        }
    }
}

} // namespace
