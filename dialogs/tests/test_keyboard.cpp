#include "dialogfixture.h"
#include "dialogs/frmBrowseForFolder.h"
#include "dialogs/frmOpenDialog.h"
#include "dialogs/frmSaveDialog.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Tab and Shift+Tab go round every control of each file form and back, the
// "Look in:" path bar included.
TEST(FileFormsKeyboard, TabAndShiftTabGoRoundEveryControl)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + '/';
    QDir(root).mkdir("Sub");
    QFile(root + "a.jpg").open(QIODevice::WriteOnly);
    ScopedScriptedUi ui;
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> forms[] = {
        {"open",
         [&] {
             auto f = std::make_unique<frmOpenDialog>();
             f->setCaptionText("Add Images");
             f->setInitialFolder(root);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"save",
         [&] {
             auto f = std::make_unique<frmSaveDialog>();
             f->setCaptionText("Save Picture");
             f->setFilter("Jpeg (*.jpg)|.JPG.JPEG");
             f->setInitialFolder(root);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"folder",
         [&] {
             auto f = std::make_unique<frmBrowseForFolder>();
             f->setCaptionText("Select Folder");
             f->setInitialFolder(root);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
    };
    for (const auto& [name, make] : forms) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> form = make();
        form->resize(900, 560);
        form->show();
        const QStringList faults = windowcheck::TabRingFaults(form.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}
