// The libburn layer on stdio: pseudo-drives: drives, media, the image and the write.
#include "platform/burning/LibburnBurning.h"
#include "platform/burning/tests/fixture_disc.h"
#include "tests/child_test.h"
#include "tests/expect_error.h"
#include "tests/special_files.h"
#include "tests/unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace burning;

namespace {

QString Address(const QString& file)
{
    return QStringLiteral("stdio:") + file;
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The small tree: mixed case, long names, several scripts, a chain ten deep.
std::map<QString, QByteArray> MakeTree(const QString& root)
{
    std::map<QString, QByteArray> files;
    const QString deep = QStringLiteral("d1/d2/d3/d4/d5/d6/d7/d8/d9/d10");
    const QStringList names{
        QStringLiteral("Index.HTML"),
        QString(65, QLatin1Char('a')) + QStringLiteral(".txt").left(0),
        QString(99, QLatin1Char('B')) + QStringLiteral(".jpg"),
        QStringLiteral("Café Crème ß.txt"),
        QStringLiteral("Москва.txt"),
        QStringLiteral("Ελλάδα.txt"),
        QStringLiteral("東京の写真.txt"),
        QStringLiteral("smile 😀.txt"),
        deep + QStringLiteral("/Deep File.txt"),
    };
    int i = 0;
    for (const QString& n : names) {
        ++i;
        const QByteArray data = "content " + QByteArray::number(i) + " " + n.toUtf8() + QByteArray(i * 700, 'x');
        WriteFile(root + QLatin1Char('/') + n, data);
        files[n] = data;
    }
    return files;
}

// Whether isoinfo, a reader of images of its own, is there to read what was written.
bool IsoinfoInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("isoinfo")).isEmpty();
}

// Runs isoinfo: whether it read the image, with what it printed in `out` (its errors
// too when it did not).
bool RunIsoinfo(const QStringList& args, QByteArray& out)
{
    QProcess p;
    p.start(QStringLiteral("isoinfo"), args);
    const bool read = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    out = p.readAllStandardOutput();
    if (!read)
        out += p.readAllStandardError();
    return read;
}

struct Burn {
    std::shared_ptr<DiscRecorder> recorder;
    std::shared_ptr<DataWriter> writer;
};

Burn Open(LibburnService& service, const QString& address)
{
    Burn b;
    b.recorder = service.CreateDiscRecorder();
    b.recorder->InitializeDiscRecorder(address);
    b.writer = service.CreateDataWriter();
    b.writer->setRecorder(b.recorder);
    b.writer->setClientName(QStringLiteral("Ombrell"));
    return b;
}

// The messages the program logs while it lives.
class LoggedMessages {
public:
    LoggedMessages() : m_old(qInstallMessageHandler(&LoggedMessages::take)) { s_lines.clear(); }
    ~LoggedMessages() { qInstallMessageHandler(m_old); }
    const QStringList& lines() const { return s_lines; }

private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& text) { s_lines << text; }
    static inline QStringList s_lines;
    QtMessageHandler m_old;
};

class LibburnLayer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { LibburnService::ReleaseAllGrabs(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(LibburnLayer, FileTargetIsListedBlankAndReportsItsCapacity)
{
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    LibburnService service({{Address(target), 1000}});
    ASSERT_TRUE(service.isAvailable());
    auto master = service.CreateDiscMaster();
    EXPECT_TRUE(master->IsSupportedEnvironment());
    EXPECT_TRUE(master->Items().contains(Address(target)));

    Burn a = Open(service, Address(target));
    Burn b = Open(service, Address(target)); // a second recorder object on the same drive
    EXPECT_TRUE(a.writer->IsRecorderSupported(*b.recorder));
    EXPECT_FALSE(a.recorder->DeviceCanLoadMedia());
    EXPECT_TRUE(a.writer->MediaPhysicallyBlank());
    EXPECT_EQ(b.writer->WriteProtectStatus(), 0);
    EXPECT_TRUE(a.writer->IsCurrentMediaSupported(*a.recorder));
    EXPECT_EQ(a.writer->CurrentPhysicalMediaType(), 12);
    EXPECT_EQ(b.writer->FreeSectorsOnMedia(), 1000);
    EXPECT_EQ(LibburnService::GrabCount(), 1);
    QCoreApplication::processEvents(); // the event loop lets the idle grab go
    EXPECT_EQ(LibburnService::GrabCount(), 0);
    EXPECT_EQ(a.writer->CurrentPhysicalMediaType(), 12); // grabbed again on demand
}

TEST_F(LibburnLayer, FileTargetThatHoldsDataIsNotBlank)
{
    // A file stands for a rewritable disc: the drive layer calls it blank whatever it holds.
    const std::pair<const char*, std::optional<QByteArray>> rows[] = {
        {"absent", std::nullopt},
        {"empty", QByteArray()},
        {"zeros", QByteArray(64 * 1024, '\0')},
        {"old image", QByteArray(16 * 2048, '\0') + QByteArray("\1CD001\1") + QByteArray(2040, '\0')},
        {"short data", QByteArray("old")},
    };
    for (const auto& [name, content] : rows) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".iso"));
        if (content)
            WriteFile(target, *content);
        LibburnService service({{Address(target), 1000}});
        Burn b = Open(service, Address(target));
        EXPECT_TRUE(b.writer->MediaOverwritable());
        EXPECT_EQ(b.writer->MediaPhysicallyBlank(), !content || content->count('\0') == content->size());
        LibburnService::ReleaseAllGrabs();
    }
}

TEST_F(LibburnLayer, UnknownAddressFailsAndTheScanReturns)
{
    LibburnService service;
    auto master = service.CreateDiscMaster();
    master->Items(); // the real scan, on a machine that may have no drive
    auto recorder = service.CreateDiscRecorder();
    EXPECT_NUMBERED_ERROR(recorder->InitializeDiscRecorder(QStringLiteral("/dev/no-such-drive")), E_INVALIDARG);
}

TEST_F(LibburnLayer, ReadOnlyFileIsReadOnlyMedia)
{
    // Checked as an ordinary user, for whom the file's permissions hold even when the tests run as root.
    testenv::UnwritableFolder folder;
    const QString target = folder.beside(QStringLiteral("ro.iso"));
    WriteFile(target, QByteArray(4096, 'r'));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(testenv::RunUnprivileged([&] {
        try {
            LibburnService service({{Address(target), 1000}});
            Burn b = Open(service, Address(target));
            const bool readOnly = b.writer->WriteProtectStatus() == WriteProtectReadOnlyMedia;
            LibburnService::ReleaseAllGrabs();
            return readOnly;
        } catch (const NumberedError&) {
            return false;
        }
    }));
}

TEST_F(LibburnLayer, TreeIsWrittenAndReadsBackWhole)
{
    const QString src = dir.filePath(QStringLiteral("site"));
    const auto files = MakeTree(src);
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    // A good burn logs no error, and no note or debugging line of the disc libraries:
    // at most their warnings (of names Joliet holds only in UTF-16), not the cancelled
    // image that measured the size.
    std::optional<LoggedMessages> logged(std::in_place);
    LibburnService service({{Address(target), 2295104}});
    Burn b = Open(service, Address(target));

    auto image = service.CreateFileSystemImage();
    image->setVolumeName(QStringLiteral("MY_TRIP_2"));
    image->setFreeMediaBlocks(b.writer->FreeSectorsOnMedia());
    const auto self = QThread::currentThread();
    int fsiEvents = 0;
    image->onUpdate([&](FileSystemImage&, const QString&, int32_t, int32_t) {
        EXPECT_EQ(QThread::currentThread(), self);
        ++fsiEvents;
    });
    image->Root().AddTree(src, false);
    EXPECT_GT(fsiEvents, 0);
    EXPECT_EQ(image->FileCount(), int32_t(files.size()));
    EXPECT_EQ(image->DirectoryCount(), 10);

    auto result = image->CreateResultImage();
    auto stream = result->ImageStream();
    std::vector<int32_t> actions;
    b.writer->onUpdate([&](DataWriter&, const WriteProgress& p) {
        EXPECT_EQ(QThread::currentThread(), self);
        actions.push_back(p.CurrentAction);
    });
    b.recorder->AcquireExclusiveAccess(true, QStringLiteral("Ombrell"));
    b.writer->Write(*stream);
    b.recorder->ReleaseExclusiveAccess();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), 6);
    QCoreApplication::processEvents();
    EXPECT_EQ(LibburnService::GrabCount(), 0);
    image.reset();
    result.reset();
    stream.reset();
    for (const QString& line : logged->lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("Disc writing: warning: "))) << line.toStdString();
    logged.reset();

    QString volume;
    EXPECT_EQ(burningtest::ReadImage(target, true, &volume), files);
    EXPECT_EQ(volume, QStringLiteral("MY_TRIP_2"));
    EXPECT_EQ(burningtest::ReadImage(target, false, nullptr), files);

    // isoinfo, a reader of its own: the Rock Ridge names whole, the Joliet tree with
    // the long names (it shows names in its own charsets, so the ASCII ones are compared).
    if (!IsoinfoInstalled())
        GTEST_SKIP() << "isoinfo is not installed: the image is not read by a reader of its own";
    QByteArray rr, joliet;
    ASSERT_TRUE(RunIsoinfo({QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-i"), target}, rr))
        << rr.toStdString();
    ASSERT_TRUE(RunIsoinfo({QStringLiteral("-J"), QStringLiteral("-f"), QStringLiteral("-i"), target}, joliet))
        << joliet.toStdString();
    const QStringList rrLines = QString::fromUtf8(rr).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList jolietLines;
    for (QString line : QString::fromUtf8(joliet).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line.remove(QRegularExpression(QStringLiteral("\\.?;1$")));
        jolietLines << line;
    }
    for (const auto& [name, data] : files) {
        const bool deep = name.startsWith(QStringLiteral("d1/"));
        // isoinfo does not follow Rock Ridge's links to the relocated deep folders.
        if (!deep) {
            EXPECT_TRUE(rrLines.contains(QLatin1Char('/') + name)) << name.toStdString();
        }
        bool ascii = true;
        for (QChar c : name)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            EXPECT_TRUE(jolietLines.contains(QLatin1Char('/') + name)) << name.toStdString();
        }
    }
    EXPECT_FALSE(jolietLines.contains(QStringLiteral("/d8")));
    QByteArray content;
    const QString one = QStringLiteral("Москва.txt");
    ASSERT_TRUE(RunIsoinfo(
        {QStringLiteral("-R"), QStringLiteral("-i"), target, QStringLiteral("-x"), QLatin1Char('/') + one}, content));
    EXPECT_EQ(content, files.at(one));
    const QString deep = QStringLiteral("d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/Deep File.txt");
    ASSERT_TRUE(RunIsoinfo({QStringLiteral("-J"), QStringLiteral("-i"), target, QStringLiteral("-x"),
                            QLatin1Char('/') + deep + QStringLiteral(";1")},
                           content));
    EXPECT_EQ(content, files.at(deep));
}

// A user whose locale is C or POSIX (LANG unset): the file names are UTF-8 all the same,
// and both trees hold them letter for letter, Joliet (which Windows reads) too. The burn
// runs in a process of its own whose environment says C (the libraries read the locale
// from it as well), whatever the locale the tests run in.
TEST_F(LibburnLayer, NamesKeepTheirLettersUnderTheCLocale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
            env.remove(name);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const auto child = testenv::RunChildTest(QStringLiteral("LibburnLayer.DISABLED_BurnInTheCLocale"), env);
    const std::string& output = child.output;
    ASSERT_TRUE(child.ended) << output;
    ASSERT_EQ(child.exitCode, 0) << output;
    ASSERT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    if (output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << "the burn in the C locale skipped a step:\n" << output;
}

// The burn of NamesKeepTheirLettersUnderTheCLocale, in its process whose environment says C.
TEST_F(LibburnLayer, DISABLED_BurnInTheCLocale)
{
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << "run by NamesKeepTheirLettersUnderTheCLocale";
    const QString src = dir.filePath(QStringLiteral("site"));
    std::map<QString, QByteArray> files;
    for (const QString& name : {QStringLiteral("Café Crème é.txt"), QStringLiteral("Index/Autumn_é.html"),
                                QStringLiteral("Übersicht/Straße.txt"), QStringLiteral("Москва.txt"),
                                QStringLiteral("東京の写真.txt"), QStringLiteral("smile 😀.txt")}) {
        files[name] = name.toUtf8();
        WriteFile(src + QLatin1Char('/') + name, name.toUtf8());
    }
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    LibburnService service({{Address(target), 2295104}});
    Burn b = Open(service, Address(target));
    auto image = service.CreateFileSystemImage();
    image->setVolumeName(QStringLiteral("CAFE"));
    image->setFreeMediaBlocks(b.writer->FreeSectorsOnMedia());
    image->Root().AddTree(src, false);
    auto stream = image->CreateResultImage()->ImageStream();
    b.writer->Write(*stream);
    stream.reset();
    image.reset();

    // The names, one a line (as the whole trees would print byte by byte).
    const auto names = [](const std::map<QString, QByteArray>& tree) {
        QString all;
        for (const auto& [name, data] : tree)
            all += name + QLatin1Char('\n');
        return all.toStdString();
    };
    for (const bool rockRidge : {true, false}) {
        SCOPED_TRACE(rockRidge ? "Rock Ridge" : "Joliet");
        const auto read = burningtest::ReadImage(target, rockRidge, nullptr);
        EXPECT_EQ(names(read), names(files));
        for (const auto& [name, data] : read)
            EXPECT_EQ(data, name.toUtf8()) << name.toStdString();
    }
    // isoinfo, a reader of its own, shows the Joliet names in Latin-1 at best: those
    // that Latin-1 holds are compared.
    if (!IsoinfoInstalled())
        GTEST_SKIP() << "isoinfo is not installed: the Joliet names are not read by a reader of its own";
    QByteArray listed;
    ASSERT_TRUE(RunIsoinfo({QStringLiteral("-J"), QStringLiteral("-j"), QStringLiteral("iso8859-1"),
                            QStringLiteral("-f"), QStringLiteral("-i"), target},
                           listed))
        << listed.toStdString();
    QStringList joliet;
    for (QString line : QString::fromLatin1(listed).split(QLatin1Char('\n')))
        joliet << line.remove(QRegularExpression(QStringLiteral("\\.?;1$")));
    for (const auto& [name, data] : files) {
        bool latin1 = true;
        for (QChar c : name)
            latin1 = latin1 && c.unicode() < 256;
        if (latin1) {
            EXPECT_TRUE(joliet.contains(QLatin1Char('/') + name)) << name.toStdString();
        }
    }
}

TEST_F(LibburnLayer, AddTreeRefusesTooSmallCapacityAndTooLongNames)
{
    const QString src = dir.filePath(QStringLiteral("site"));
    WriteFile(src + QStringLiteral("/big.bin"), QByteArray(200 * 1024, 'b'));
    LibburnService service;
    auto image = service.CreateFileSystemImage();
    image->setFreeMediaBlocks(50);
    EXPECT_NUMBERED_ERROR(image->Root().AddTree(src, false), E_IMAGE_TOO_BIG);

    const QString src2 = dir.filePath(QStringLiteral("long"));
    WriteFile(src2 + QLatin1Char('/') + QString(104, QLatin1Char('n')), "x");
    auto image2 = service.CreateFileSystemImage();
    image2->setFreeMediaBlocks(100000);
    EXPECT_NUMBERED_ERROR(image2->Root().AddTree(src2, false), E_NAME_TOO_LONG);
}

TEST_F(LibburnLayer, OnlyFilesFoldersAndLinksGoOntoTheDisc)
{
    const QString src = dir.filePath(QStringLiteral("site"));
    WriteFile(src + QStringLiteral("/index.html"), "<html></html>");
    WriteFile(src + QStringLiteral("/Images/a.jpg"), QByteArray(3000, 'a'));
    ASSERT_TRUE(QFile::link(QStringLiteral("index.html"), src + QStringLiteral("/home.html")));
    ASSERT_TRUE(testenv::MakePipe(src + QStringLiteral("/Images/feed")));
    ASSERT_TRUE(testenv::MakePipe(src + QLatin1Char('/') + QString(110, QLatin1Char('p')))); // no name to refuse
    ASSERT_TRUE(testenv::MakeSocketEntry(src + QStringLiteral("/s")));
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    LibburnService service({{Address(target), 2295104}});
    Burn b = Open(service, Address(target));
    auto image = service.CreateFileSystemImage();
    image->setFreeMediaBlocks(b.writer->FreeSectorsOnMedia());
    image->Root().AddTree(src, false);
    EXPECT_EQ(image->FileCount(), 3); // the link with the files
    EXPECT_EQ(image->DirectoryCount(), 1);
    auto stream = image->CreateResultImage()->ImageStream();
    b.writer->Write(*stream);
    QStringList others;
    const auto files = burningtest::ReadImage(target, true, nullptr, &others);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.count(QStringLiteral("Images/a.jpg")));
    EXPECT_EQ(others, QStringList{QStringLiteral("home.html")});
}

// A pipe nobody reads would keep the write waiting for ever: such a drive is refused
// at once, when it is opened and when it is written.
TEST_F(LibburnLayer, APipeNothingReadsIsRefusedAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("disc.fifo"));
    ASSERT_TRUE(testenv::MakePipe(fifo));
    const QByteArray native = QFile::encodeName(fifo);
    LibburnService service({{Address(fifo), 1000}});
    auto recorder = service.CreateDiscRecorder();
    EXPECT_NUMBERED_ERROR(recorder->InitializeDiscRecorder(Address(fifo)), E_DRIVE_NOT_READY);

    // Read while the drive is opened, no longer when it is written.
    int reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Burn b = Open(service, Address(fifo));
    const QString src = dir.filePath(QStringLiteral("site"));
    WriteFile(src + QStringLiteral("/index.html"), "<html></html>");
    auto image = service.CreateFileSystemImage();
    image->Root().AddTree(src, false);
    auto stream = image->CreateResultImage()->ImageStream();
    ::close(reader);
    // Should the write wait for a reader all the same, one comes after a while and
    // drains the pipe, so that the test ends (and fails) rather than hangs.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread rescue([&] {
        std::unique_lock<std::mutex> hold(m);
        if (cv.wait_for(hold, std::chrono::seconds(60), [&] { return done; }))
            return;
        const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
        char buf[65536];
        while (!done) {
            hold.unlock();
            if (fd < 0 || ::read(fd, buf, sizeof buf) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            hold.lock();
        }
        if (fd >= 0)
            ::close(fd);
    });
    EXPECT_NUMBERED_ERROR(b.writer->Write(*stream), E_DRIVE_NOT_READY);
    {
        std::lock_guard<std::mutex> hold(m);
        done = true;
    }
    cv.notify_all();
    rescue.join();
}

TEST_F(LibburnLayer, AlwaysFullDeviceFailsTheWrite)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    const QString src = dir.filePath(QStringLiteral("site"));
    WriteFile(src + QStringLiteral("/a.txt"), "a");
    const QString full = Address(QStringLiteral("/dev/full"));
    LibburnService service({{full, 100000}});
    Burn b = Open(service, full);
    auto image = service.CreateFileSystemImage();
    image->setFreeMediaBlocks(b.writer->FreeSectorsOnMedia());
    image->Root().AddTree(src, false);
    auto stream = image->CreateResultImage()->ImageStream();
    LoggedMessages logged;
    EXPECT_NUMBERED_ERROR(b.writer->Write(*stream), E_WRITE_FAILED);
    QCoreApplication::processEvents();
    EXPECT_EQ(LibburnService::GrabCount(), 0);
    // The libraries' errors reach the log, said as the program says them.
    ASSERT_FALSE(logged.lines().isEmpty());
    for (const QString& line : logged.lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("Disc writing: error: ")) ||
                    line.startsWith(QStringLiteral("Disc writing: warning: ")))
            << line.toStdString();
}

// The child of the cancel test: writes a large image to the FIFO named in the
// environment and ends with 3 when a termination request cancelled the write.
TEST_F(LibburnLayer, ChildWritesToFifo)
{
    const QString fifo = qEnvironmentVariable("TESSALY_BURN_CHILD_FIFO");
    if (fifo.isEmpty())
        GTEST_SKIP() << "runs only as the child of the cancel test";
    const QString src = dir.filePath(QStringLiteral("site"));
    WriteFile(src + QStringLiteral("/big.bin"), QByteArray(64 * 1024 * 1024, 'z'));
    LibburnService service({{Address(fifo), 1000000}});
    Burn b = Open(service, Address(fifo));
    auto image = service.CreateFileSystemImage();
    image->Root().AddTree(src, false);
    auto stream = image->CreateResultImage()->ImageStream();
    b.recorder->AcquireExclusiveAccess(true, QStringLiteral("Ombrell"));
    try {
        b.writer->Write(*stream);
    } catch (const NumberedError&) {}
    std::_Exit(TerminationRequested() && LibburnService::GrabCount() == 0 ? 3 : 4);
}

TEST_F(LibburnLayer, TerminationRequestCancelsTheWrite)
{
    const QString fifo = dir.filePath(QStringLiteral("disc.fifo"));
    const burningtest::TerminatedChild child = burningtest::RunChildAndTerminate(
        fifo, QStringLiteral("TESSALY_BURN_CHILD_FIFO"), QStringLiteral("LibburnLayer.ChildWritesToFifo"));
    ASSERT_TRUE(child.started);
    ASSERT_TRUE(child.signalled) << child.errors.toStdString();
    ASSERT_TRUE(child.ended);
    EXPECT_LT(child.msAfterSignal, 15000);
    EXPECT_TRUE(child.normalExit);
    EXPECT_EQ(child.exitCode, 3);
    EXPECT_LT(child.bytes, qint64(64) * 1024 * 1024); // the write stopped before the end
    // A fresh grab of the address works (while something reads it: a pipe nobody reads is no drive).
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    LibburnService service({{Address(fifo), 1000}});
    Burn b = Open(service, Address(fifo));
    EXPECT_EQ(b.writer->CurrentPhysicalMediaType(), 12);
    ::close(reader);
}

// Ombrell measures an image before it writes it: the image's writing is started and
// cancelled once its size is known. That cancelled write is no error of the burn; a
// file of the image that cannot be read when the image is written is one.
TEST_F(LibburnLayer, TheMeasuringOfAnImageLogsNoCancelledWriteButARealErrorIsLogged)
{
    const QString src = dir.filePath(QStringLiteral("site"));
    WriteFile(src + QStringLiteral("/index.html"), "<html></html>");
    WriteFile(src + QStringLiteral("/Images/a.jpg"), QByteArray(300 * 1024, 'a'));
    // Enough data that the measuring write is under way when it is cancelled.
    for (int i = 0; i < 40; ++i)
        WriteFile(src + QStringLiteral("/Images/big%1.bin").arg(i), QByteArray(1024 * 1024, 'b'));
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    LoggedMessages logged;
    LibburnService service({{Address(target), 2295104}});
    Burn b = Open(service, Address(target));
    auto image = service.CreateFileSystemImage();
    image->setFreeMediaBlocks(b.writer->FreeSectorsOnMedia());
    image->Root().AddTree(src, false); // measures the image
    ASSERT_TRUE(QFile::remove(src + QStringLiteral("/Images/a.jpg")));
    auto stream = image->CreateResultImage()->ImageStream(); // hands over what was queued
    b.writer->Write(*stream);
    stream.reset();
    image.reset();
    QCoreApplication::processEvents(); // the idle drive is let go, and its messages handed over
    // The file that could not be read is a mishap of the image (filled with zeros), no
    // error that stopped it.
    bool unreadable = false;
    for (const QString& line : logged.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("cancel"), Qt::CaseInsensitive)) << line.toStdString();
        if (line.contains(QStringLiteral("a.jpg"))) {
            unreadable = true;
            EXPECT_TRUE(line.startsWith(QStringLiteral("Disc writing: mishap: "))) << line.toStdString();
        }
    }
    EXPECT_TRUE(unreadable) << logged.lines().join(QLatin1Char('\n')).toStdString();
}
