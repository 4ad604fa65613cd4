// One burn of a built site with Ombrell, as a press of Burn in its window makes it,
// to an image file (a "stdio:" pseudo-drive), and what came of it: the first message
// the burn showed, or that it ended without one (the disc reported burnt). The
// written image is then read back and every picture on it compared with the file of
// the same path in each reference site given (the whole builds a rebuild alternates
// between): a picture equal to none of them is torn.
//
//   burn_bench PROJECTFILE IMAGE [REFERENCE_WEBROOT...]
//
// A missing project file is written (a project named after its folder), so that a
// site built without one (bench/build_bench) can be burnt. Prints "burnt" or
// "message: <text>", then one "torn: <path>" line per torn picture and a summary.
// Ends with 1 when a disc reported burnt holds a torn picture or pictures of more than
// one reference, 2 when the burn could not be run, else 0. Driven by bench/burn_while_building.
#include "app/shell/ProjectFileCore.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/modSleepInhibitor.h"
#include "model/clsProject.h"
#include "platform/burning/LibburnBurning.h"
#include "platform/burning/tests/fixture_disc.h"
#include "platform/core/UiServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsPicture(const QString& path)
{
    return path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: burn_bench PROJECTFILE IMAGE [REFERENCE_WEBROOT...]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    App().setHostAppTitle(QStringLiteral("Tessaly"));
    const QString project = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString image = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QStringList references;
    for (int i = 3; i < argc; ++i)
        references << QDir(QString::fromLocal8Bit(argv[i])).absolutePath();
    if (!QFileInfo::exists(project)) {
        clsProject p;
        p.setProjectName(QFileInfo(project).completeBaseName());
        p.setProjectTitle(p.ProjectName());
        if (!projectfile::WriteProject(p, project, OmbrellProjectFilePolicy(QStringLiteral("Tessaly"))).written) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 2;
        }
    }
    QFile::remove(image);

    ScopedScriptedUi ui;
    FakeSleepInhibitor inhibitor;
    const QString address = QStringLiteral("stdio:") + image;
    burning::LibburnService service({{address, 2295104}});
    burning::SetService(&service);
    bool ran = false;
    {
        frmOmbrell w;
        w.setSleepInhibitor(&inhibitor);
        w.tmrUpdateButton->stop();
        w.show();
        QCoreApplication::processEvents(); // the first activation
        const int index = w.cmbRecorders->findData(address);
        if (index >= 0) {
            w.cmbRecorders->setCurrentIndex(index);
            w.cmbRecorders_Click();
            w.m.msProjectFullPath = project;
            w.ShowProjectSummary(project);
            w.txtVolumeName->setText(QStringLiteral("BENCH"));
            ui.ui.shown.clear();
            w.cmdBurn->click();
            ran = true;
        }
    }
    burning::SetService(nullptr);
    burning::LibburnService::ReleaseAllGrabs();
    if (!ran) {
        std::fprintf(stderr, "the drive %s is not listed\n", qPrintable(address));
        return 2;
    }
    const bool burnt = ui.ui.shown.empty();
    if (burnt)
        std::printf("burnt\n");
    else
        std::printf("message: %s\n", qPrintable(QString(ui.ui.shown[0].prompt).replace(QStringLiteral("\r\n"), " | ")));

    // What the image holds, burnt or not: a stopped burn's image shows what the check
    // kept from being reported as a disc.
    if (!QFileInfo(image).isFile() || QFileInfo(image).size() == 0) {
        std::printf("no image written\n");
        return 0;
    }
    const auto disc = burningtest::ReadImage(image, true, nullptr);
    std::vector<int> fromReference(size_t(references.size()), 0);
    int pictures = 0, torn = 0;
    for (const auto& [path, data] : disc) {
        if (!IsPicture(path))
            continue;
        ++pictures;
        qsizetype match = -1;
        for (qsizetype r = 0; r < references.size() && match < 0; ++r)
            if (Bytes(references[r] + QLatin1Char('/') + path) == data)
                match = r;
        if (match < 0) {
            ++torn;
            std::printf("torn: %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(data.size()));
        } else {
            ++fromReference[size_t(match)];
        }
    }
    std::printf("%d pictures on the image, %d torn", pictures, torn);
    for (size_t r = 0; r < fromReference.size(); ++r)
        std::printf(", %d of reference %zu", fromReference[r], r + 1);
    std::printf("\n");
    // A disc reported burnt holds one build's pictures, each whole.
    const bool ofOneBuild = std::count_if(fromReference.begin(), fromReference.end(), [](int n) { return n > 0; }) <= 1;
    if (burnt && torn == 0 && !ofOneBuild)
        std::printf("the pictures are of more than one build\n");
    return burnt && (torn > 0 || !ofOneBuild) ? 1 : 0;
}
