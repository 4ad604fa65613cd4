// Select All in the file list of a large folder: builds a folder of N photos
// (20000 unless given) and prints how long Select All and clearing take in the
// multiple-selection and the check-box styles.
//   QT_QPA_PLATFORM=offscreen folderview_bench [N]
#include "filecontrols/FolderView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    for (int i = 0; i < count; ++i) {
        QFile f(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1)
            return 1;
    }
    for (const int32_t style : {int32_t(MultiSelectWv), int32_t(CheckBoxesWv)}) {
        FolderView fv;
        fv.setView(3);
        fv.resize(800, 600);
        fv.setInitSelectionStyle(style);
        QString folder = dir.path() + QLatin1Char('/');
        fv.InitFileAndFolder(folder);
        fv.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        fv.AllSelect();
        QApplication::processEvents();
        const qint64 select = t.elapsed();
        const int32_t selected = fv.GetSelectionCnt();
        t.restart();
        fv.AllClear(true);
        QApplication::processEvents();
        const qint64 clear = t.elapsed();
        std::printf("%-10s %6d files: Select All %6lld ms (%d selected), clear %6lld ms\n",
                    style == MultiSelectWv ? "multiple" : "check box", fv.itemCount(), static_cast<long long>(select),
                    selected, static_cast<long long>(clear));
    }
    return 0;
}
