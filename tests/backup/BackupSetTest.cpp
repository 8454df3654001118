// Writing and reading backup sets: where volumes are cut, the diskette
// questions, and which set a restore takes.
#include "BackupFixtures.h"

#include "backup/BackupSet.h"
#include "support/Medium.h"
#include "support/ScriptedMessages.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

class BytesSource final : public SetSource {
public:
    explicit BytesSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    bool read(qint64 offset, char *data, qint64 length) override
    {
        if (offset + length > m_bytes.size())
            return false;
        std::memcpy(data, m_bytes.constData() + offset, size_t(length));
        return true;
    }

private:
    QByteArray m_bytes;
};

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) & 0xff);
    return bytes;
}

const QDate April15(2026, 4, 15);

DriveMap driveA(const QString &folder)
{
    DriveMap drives;
    drives.map(u'A', folder);
    return drives;
}

// Reads the set back from the drive into a staging file; the operator puts
// diskette n in when asked for it.
QByteArray readBack(DisketteDrive &drive, Operator &op, SetReader::End *end = nullptr)
{
    QTemporaryDir dir;
    QFile staging(dir.filePath(u"staging.mdb"_s));
    staging.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    DiskMedium disk;
    SetReader reader(op, disk);
    reader.takeAnyBytes();
    const SetReader::End e = reader.read(SetPlace::resolve(u"A:\\"_s, driveA(drive.path())), staging);
    if (end)
        *end = e;
    staging.close();
    return readFile(staging.fileName());
}

} // namespace

// Each diskette is filled with whole pieces of 4096 bytes until a write
// fails for want of room; that piece starts the next diskette. Every volume
// but the last keeps the marker, and the volumes joined give the source.
TEST(BackupSet, VolumesAreCutAtWholePiecesWhenTheDisketteIsFull)
{
    struct {
        const char *why;
        qint64 size, capacity;
        QList<qint64> volumes;
    } cases[] = {
        {"3,000,000 bytes on diskettes of 1,440,000", 3000000, 1440000, {1437696, 1437696, 124608}},
        {"a multiple of 4096 that fills a diskette exactly", 3 * 4096, 2 * 4096, {8192, 4096}},
        {"a multiple of 4096 on one diskette: no empty piece", 2 * 4096, 1440000, {8192}},
        {"less than a piece", 1000, 1440000, {1000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        DisketteDrive drive;
        SmallMedium medium(drive.path(), c.capacity);
        Operator op;
        for (int n = 2; n <= c.volumes.size(); ++n)
            op.add({Messages::Ok, [&drive, n] { drive.insert(n - 1); }});
        const QByteArray source = pattern(c.size);
        BytesSource bytes(source);
        SetWriter writer(op, medium);

        ASSERT_EQ(writer.write(bytes, SetPlace::resolve(u"A:\\"_s, driveA(drive.path())), April15),
                  SetWriter::End::Complete) << writer.error().toStdString();

        QByteArray joined;
        for (int i = 0; i < c.volumes.size(); ++i) {
            const QString name = u"BKUP0415.%1"_s.arg(i + 1, 3, 10, QChar(u'0'));
            const QStringList expected = i + 1 < c.volumes.size() ? QStringList{u"BKUP.CNT"_s, name} : QStringList{name};
            EXPECT_EQ(drive.files(i), expected) << "diskette " << i + 1;
            const QByteArray volume = drive.read(i, name);
            EXPECT_EQ(volume.size(), c.volumes[i]) << name.toStdString();
            joined += volume;
        }
        EXPECT_TRUE(joined == source);
        QStringList asked;
        for (int n = 2; n <= c.volumes.size(); ++n)
            asked << u"Diskette %1: Indsæt ny diskette."_s.arg(n);
        EXPECT_EQ(op.lines(), asked);

        // And the diskettes read back in order give the source again.
        drive.insert(0);
        Operator reading;
        for (int n = 2; n <= c.volumes.size(); ++n)
            reading.add({Messages::Ok, [&drive, n] { drive.insert(n - 1); }});
        EXPECT_TRUE(readBack(drive, reading) == source);
        QStringList requests;
        for (int n = 2; n <= c.volumes.size(); ++n)
            requests << u"Ny diskette: Indsæt backup-diskette %1."_s.arg(n);
        EXPECT_EQ(reading.lines(), requests);
    }
}

// Only the root of A: or B:, however it is typed, is a diskette: its files
// are offered for deletion. Any other folder keeps what it holds, and its
// marker goes once the set is complete.
TEST(BackupSet, OnlyTheRootOfADisketteDriveIsEmptiedFirst)
{
    struct {
        const char *typed;
        bool diskette;
        QString volumeFolder;
    } cases[] = {
        {"a:\\", true, {}},
        {"A:", true, {}},
        {"A:\\Backup", false, u"Backup"_s},
        {"A:\\Backup\\", false, u"Backup"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QTemporaryDir drive;
        ASSERT_TRUE(QDir(drive.path()).mkdir(u"Backup"_s));
        ASSERT_TRUE(writeFile(drive.filePath(u"GAMMEL.TXT"_s), "old"));
        ASSERT_TRUE(writeFile(drive.filePath(u"Backup/GAMMEL.TXT"_s), "old"));
        Operator op{{Messages::Yes}};
        DiskMedium disk;
        BytesSource source(pattern(5000));
        SetWriter writer(op, disk);
        const SetPlace place = SetPlace::resolve(QString::fromLatin1(c.typed), driveA(drive.path()));
        EXPECT_EQ(place.diskette, c.diskette);

        ASSERT_EQ(writer.write(source, place, April15), SetWriter::End::Complete);
        const QDir volumes(drive.filePath(c.volumeFolder));
        EXPECT_EQ(volumes.entryList(QDir::Files),
                  c.diskette ? QStringList{u"BKUP0415.001"_s} : (QStringList{u"BKUP0415.001"_s, u"GAMMEL.TXT"_s}));
        EXPECT_TRUE(QDir(drive.path()).exists(u"Backup"_s)) << "folders on a diskette are left alone";
        if (c.diskette) {
            ASSERT_EQ(op.shown().size(), 1);
            EXPECT_EQ(op.lines().first(), u"Advarsel: Drev A: er ikke tomt. Ønskes alle filer på drev A: slettet?"_s);
            EXPECT_EQ(op.shown().first().buttons, Messages::Buttons(Messages::Yes) | Messages::No | Messages::Cancel);
        } else {
            EXPECT_TRUE(op.shown().isEmpty());
        }
    }
}

// A second backup on the same day writes the same volume name again.
TEST(BackupSet, ASecondBackupOnTheSameDayReplacesItsVolume)
{
    QTemporaryDir folder;
    DiskMedium disk;
    ScriptedMessages messages;
    SetWriter writer(messages, disk);
    const SetPlace place = SetPlace::resolve(folder.path(), {});
    BytesSource first(pattern(9000)), second(QByteArray(5000, 'x'));
    ASSERT_EQ(writer.write(first, place, April15), SetWriter::End::Complete);
    ASSERT_EQ(writer.write(second, place, April15), SetWriter::End::Complete);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"BKUP0415.001"_s});
    EXPECT_EQ(readFile(folder.filePath(u"BKUP0415.001"_s)), QByteArray(5000, 'x'));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The questions of a diskette that is not empty, not there or full.
TEST(BackupSet, DisketteQuestionsAndTheirAnswers)
{
    // No, then OK with an empty diskette: still volume 1.
    {
        DisketteDrive drive;
        ASSERT_TRUE(writeFile(drive.path() + u"/BREV.DOC"_s, "letter"));
        Operator op{{Messages::No}, {Messages::Ok, [&] { drive.insert(1); }}};
        DiskMedium disk;
        BytesSource source(pattern(5000));
        SetWriter writer(op, disk);
        EXPECT_EQ(writer.write(source, SetPlace::resolve(u"A:\\"_s, driveA(drive.path())), April15),
                  SetWriter::End::Complete);
        EXPECT_EQ(op.lines(), (QStringList{u"Advarsel: Drev A: er ikke tomt. Ønskes alle filer på drev A: slettet?"_s,
                                           u"Diskette 1: Indsæt ny diskette."_s}));
        EXPECT_EQ(drive.files(1), QStringList{u"BKUP0415.001"_s});
        EXPECT_EQ(drive.files(0), QStringList{u"BREV.DOC"_s}) << "the diskette taken out keeps its file";
    }
    // Cancel at the request for the next diskette removes the volume just written.
    {
        DisketteDrive drive;
        SmallMedium medium(drive.path(), 8192);
        Operator op{{Messages::Cancel}};
        BytesSource source(pattern(3 * 4096));
        SetWriter writer(op, medium);
        EXPECT_EQ(writer.write(source, SetPlace::resolve(u"A:\\"_s, driveA(drive.path())), April15),
                  SetWriter::End::Stopped);
        EXPECT_EQ(drive.files(0), QStringList{u"BKUP.CNT"_s});
        EXPECT_TRUE(writer.volumes().isEmpty());
    }
    // A folder that cannot be written (a failing drive, a missing folder):
    // asked whether to try again; Yes goes on as volume 1, No stops and
    // leaves the set of before.
    struct {
        const char *why;
        bool missingFolder;
    } failures[] = {{"failing drive", false}, {"folder missing", true}};
    for (const auto &f : failures) {
        SCOPED_TRACE(f.why);
        QTemporaryDir root;
        const QString folder = root.filePath(u"Backup"_s);
        if (!f.missingFolder) {
            ASSERT_TRUE(QDir(root.path()).mkdir(u"Backup"_s));
        }
        FailingMedium medium(f.missingFolder ? 0 : 1);
        Operator op{{Messages::Yes, [&] { QDir(root.path()).mkpath(u"Backup"_s); }}};
        BytesSource source(pattern(5000));
        SetWriter writer(op, medium);
        EXPECT_EQ(writer.write(source, SetPlace::resolve(folder, {}), April15), SetWriter::End::Complete);
        EXPECT_EQ(op.lines(), QStringList{u"Fejl: Fejl ved kopiering til backup. Vil du prøve igen eventuelt med en ny diskette."_s});
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"BKUP0415.001"_s});

        Operator giveUp{{Messages::No}};
        FailingMedium failing;
        BytesSource later(QByteArray(6000, 'n'));
        SetWriter stopped(giveUp, failing);
        EXPECT_EQ(stopped.write(later, SetPlace::resolve(folder, {}), April15), SetWriter::End::Stopped);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"BKUP0415.001"_s});
        EXPECT_EQ(readFile(QDir(folder).filePath(u"BKUP0415.001"_s)), pattern(5000));
    }
    // A folder without room for the set: no other diskette to put in, so
    // no question; the run fails, says so, and leaves nothing.
    {
        QTemporaryDir folder;
        SmallMedium full(folder.path(), 3 * 4096);
        ScriptedMessages messages;
        BytesSource source(pattern(5 * 4096));
        SetWriter writer(messages, full);
        EXPECT_EQ(writer.write(source, SetPlace::resolve(folder.path(), {}), April15), SetWriter::End::Failed);
        EXPECT_TRUE(writer.error().startsWith(u"Disken er fuld."_s)) << writer.error().toStdString();
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(writer.volumes().isEmpty());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // No diskette in the drive (a drive that is not mapped): an error, no question.
    {
        ScriptedMessages messages;
        DiskMedium disk;
        BytesSource source(pattern(5000));
        SetWriter writer(messages, disk);
        EXPECT_EQ(writer.write(source, SetPlace::resolve(u"B:\\"_s, {}), April15), SetWriter::End::Failed);
        EXPECT_EQ(writer.error(), DriveMap::notReadyText(u'B'));
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

// The newest first volume by file date is read, whatever its name.
TEST(SetReader, TakesTheSetWithTheLaterFileDate)
{
    QTemporaryDir folder;
    const QDateTime morning(QDate(2026, 4, 16), QTime(8, 0));
    struct {
        const char *name;
        QByteArray bytes;
        QDateTime time;
    } files[] = {
        {"BKUP0410.001", "written last", morning.addSecs(3600)},
        {"BKUP0415.001", "written first", morning},
    };
    for (const auto &f : files) {
        const QString path = folder.filePath(QString::fromLatin1(f.name));
        ASSERT_TRUE(writeFile(path, f.bytes));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(f.time, QFileDevice::FileModificationTime));
    }
    QFile staging(folder.filePath(u"staging"_s));
    ASSERT_TRUE(staging.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    ScriptedMessages messages;
    DiskMedium disk;
    SetReader reader(messages, disk);
    reader.takeAnyBytes();
    ASSERT_EQ(reader.read(SetPlace::resolve(folder.path(), {}), staging), SetReader::End::Complete);
    staging.close();
    EXPECT_EQ(readFile(staging.fileName()), QByteArray("written last"));
    EXPECT_EQ(reader.base(), u"BKUP0410."_s);
    EXPECT_EQ(reader.volumes(), QStringList{u"BKUP0410.001"_s});
    EXPECT_TRUE(messages.shown().isEmpty()) << "one volume: no request for another diskette";
}

// Missing volumes: the offer to try another diskette, which never mixes sets.
TEST(SetReader, AskesForAnotherDisketteWhenAVolumeIsMissing)
{
    const QString noSet3 = u"Fejl: Ingen backupfil fundet på diskette 3. Vil du prøve med en anden diskette."_s;
    // Three diskettes of one set, the third swapped for one of another date.
    {
        DisketteDrive drive;
        ASSERT_TRUE(writeFile(drive.path() + u"/BKUP0415.001"_s, "one") && writeFile(drive.path() + u"/BKUP.CNT"_s, ""));
        drive.insert(1);
        ASSERT_TRUE(writeFile(drive.path() + u"/BKUP0415.002"_s, "two") && writeFile(drive.path() + u"/BKUP.CNT"_s, ""));
        drive.insert(2);
        ASSERT_TRUE(writeFile(drive.path() + u"/BKUP0415.003"_s, "three"));
        drive.insert(3);
        ASSERT_TRUE(writeFile(drive.path() + u"/BKUP0410.003"_s, "other set"));
        drive.insert(0);

        Operator op{{Messages::Ok, [&] { drive.insert(1); }},
                    {Messages::Ok, [&] { drive.insert(3); }},
                    {Messages::Yes, [&] { drive.insert(2); }}};
        SetReader::End end;
        EXPECT_EQ(readBack(drive, op, &end), QByteArray("onetwothree"));
        EXPECT_EQ(end, SetReader::End::Complete);
        EXPECT_EQ(op.lines(), (QStringList{u"Ny diskette: Indsæt backup-diskette 2."_s,
                                           u"Ny diskette: Indsæt backup-diskette 3."_s, noSet3}));

        drive.insert(0);
        Operator givesUp{{Messages::Ok, [&] { drive.insert(1); }}, {Messages::Ok, [&] { drive.insert(3); }}, {Messages::No}};
        readBack(drive, givesUp, &end);
        EXPECT_EQ(end, SetReader::End::Stopped);
        EXPECT_EQ(givesUp.lines().last(), noSet3);
    }
    // An empty diskette, then the right one: read from volume 1.
    {
        DisketteDrive drive;
        drive.insert(1);
        ASSERT_TRUE(writeFile(drive.path() + u"/BKUP0415.001"_s, "whole set"));
        drive.insert(0);
        Operator op{{Messages::Yes, [&] { drive.insert(1); }}};
        SetReader::End end;
        EXPECT_EQ(readBack(drive, op, &end), QByteArray("whole set"));
        EXPECT_EQ(end, SetReader::End::Complete);
        EXPECT_EQ(op.lines(),
                  QStringList{u"Fejl: Ingen backupfil fundet på diskette 1. Vil du prøve med en anden diskette."_s});
    }
    // No diskette in the drive: the drive cannot be read.
    {
        QTemporaryDir dir;
        QFile staging(dir.filePath(u"staging"_s));
        ASSERT_TRUE(staging.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        ScriptedMessages messages;
        DiskMedium disk;
        SetReader reader(messages, disk);
        DriveMap unplugged;
        unplugged.map(u'A', dir.filePath(u"usb-not-mounted"_s));
        EXPECT_EQ(reader.read(SetPlace::resolve(u"A:\\"_s, unplugged), staging), SetReader::End::Failed);
        EXPECT_EQ(reader.error(), DriveMap::notReadyText(u'A'));
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}
