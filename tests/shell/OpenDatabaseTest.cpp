/*
 * Tests how the start-up opens the member database and how the template upgrade treats files it
 * cannot use. Each test gets a temporary program folder with a copy of the built TOM.MDB template,
 * and session.appFolder points there. OpenMemberDatabase and RunTemplateUpgrade return an Outcome
 * whose status and text the tests check. File bytes are compared before and after to show that a
 * refused file is left untouched.
 */
#include "database/Database.h"
#include "shell/DatabaseMaintenance.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

namespace {

class OpenDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(QStringLiteral("TOM.MDB"))));
        session.appFolder = dir.path() + QLatin1Char('/');
    }
    QString member() const { return dir.filePath(QStringLiteral("medldata.mdb")); }
    // Returns empty bytes when the file cannot be opened, such as before the member database
    // exists.
    QByteArray bytes(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    Session session;
    ScriptedMessages messages;
};

} // namespace

// A version that cannot be read ends only the upgrade: the database stays
// open, the settings load, and the program goes on.
TEST_F(OpenDatabaseTest, AnUnreadableVersionKeepsTheDatabaseOpen)
{
    {
        // The scope closes this connection before the start-up opens the same file.
        Database db;
        ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("TOM.MDB")), member()));
        // QFile::copy keeps the source's permissions, so the copy is made writable by its owner
        // before it is changed.
        QFile::setPermissions(member(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(db.open(member()));
        ASSERT_TRUE(db.executeScript(QStringLiteral(
            "INSERT INTO Indskud (Regi, A_Klasse1) VALUES ('ZEF', 7);"
            "ALTER TABLE Generelt DROP COLUMN Version;")))
            << db.lastError().description.toStdString();
    }
    const Outcome opened = OpenMemberDatabase(session, messages);
    EXPECT_EQ(opened.status, Outcome::Status::Failed);
    EXPECT_TRUE(opened.text.startsWith(QStringLiteral("Databasens version kunne ikke læses"))) << opened.text.toStdString();
    EXPECT_TRUE(opened.detail.contains(QStringLiteral("Version"))) << opened.detail.toStdString();
    EXPECT_TRUE(session.memberDb.isOpen());
    // 7 is the value stored in A_Klasse1 above, so the settings loaded even though the version
    // check failed.
    EXPECT_EQ(session.settings.FederationStakes.A_Klasse[0], 7);
}

// What the start-up cannot use it leaves as it is, and says what to do.
TEST_F(OpenDatabaseTest, ABrokenTemplateOrAForeignFileIsRefusedUntouched)
{
    {
        Database t;
        ASSERT_TRUE(t.open(dir.filePath(QStringLiteral("TOM.MDB"))));
        // Dropping a table breaks the template itself, before any member database exists.
        ASSERT_TRUE(t.execute(QStringLiteral("DROP TABLE Deltagere")));
    }
    Outcome opened = OpenMemberDatabase(session, messages);
    EXPECT_EQ(opened.status, Outcome::Status::Refused);
    EXPECT_TRUE(opened.text.contains(QStringLiteral("Deltagere mangler"))) << opened.text.toStdString();
    EXPECT_FALSE(QFile::exists(member())) << "a broken template never becomes the database";

    {
        Database other;
        ASSERT_TRUE(other.create(member()));
        ASSERT_TRUE(other.execute(QStringLiteral("CREATE TABLE Kunder (Navn TEXT)")));
    }
    // Taken before the upgrade, so the comparison below proves the upgrade wrote nothing to the
    // foreign file.
    const QByteArray before = bytes(member());
    opened = OpenMemberDatabase(session, messages);
    EXPECT_EQ(opened.status, Outcome::Status::Refused);
    EXPECT_TRUE(opened.text.contains(QStringLiteral("Reparer"))) << "the message says what to do";
    EXPECT_FALSE(session.memberDb.isOpen());

    // "Opgrader" refuses it in one message, not one per step.
    const Outcome upgraded = RunTemplateUpgrade(session, messages);
    EXPECT_EQ(upgraded.status, Outcome::Status::Refused);
    EXPECT_EQ(upgraded.message().count(QStringLiteral("ikke en database")), 1) << upgraded.message().toStdString();
    EXPECT_EQ(bytes(member()), before);
    // The refusals come back in the Outcome, so nothing is shown through the message service.
    EXPECT_TRUE(messages.shown().isEmpty());
}
