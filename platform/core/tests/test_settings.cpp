#include "platform/core/Settings.h"

#include "expect_error.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace platform;

TEST(Settings, SaveGetDeleteAcrossCase)
{
    const QString app = "SettingsApp1";
    EXPECT_EQ(GetSetting(app, "Window", "Left", "10"), "10");
    SaveSetting(app, "Window", "Left", "120");
    SaveSetting(app, "Window", "Top", "a, b = c; \"quoted\"");
    EXPECT_EQ(GetSetting(app, "WINDOW", "left"), "120");
    EXPECT_EQ(GetSetting(app, "window", "TOP"), "a, b = c; \"quoted\"");

    // Saving under another spelling replaces the value, keeping one key.
    SaveSetting(app, "WINDOW", "LEFT", "130");
    const SettingPairs all = GetAllSettings(app, "window");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], std::make_pair(QString("Left"), QString("130")));
    EXPECT_EQ(all[1].first, "Top");

    DeleteSetting(app, "window", "top");
    EXPECT_EQ(GetSetting(app, "Window", "Top", "gone"), "gone");
    EXPECT_EQ(GetAllSettings(app, "Window").size(), 1u);
    DeleteSetting(app, "Window");
    EXPECT_TRUE(GetAllSettings(app, "Window").empty());
    EXPECT_EQ(GetSetting(app, "Window", "Left", "d"), "d");
}

TEST(Settings, FileSubSectionsAndErrors)
{
    const QString app = "{E1DA3C6C-AF0D-4926-AA63-06B5A6FE5DB1}";
    SaveSetting(app, "COM", "APPTITLE", "Tessaly");
    SaveSetting(app, "Recent\\Files", "1", "/photos/a.qxz");
    const QString file = SettingsStore({}, app).FileName();
    EXPECT_EQ(file, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + app + ".conf");
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(GetSetting(app, "recent\\FILES", "1"), "/photos/a.qxz");
    EXPECT_EQ(GetSetting(app, "Recent", "1", "none"), "none");

    EXPECT_NUMBERED_ERROR(DeleteSetting(app, "NoSection"), 5);
    EXPECT_NUMBERED_ERROR(DeleteSetting(app, "COM", "NoKey"), 5);
    EXPECT_NUMBERED_ERROR(SaveSetting(app, "", "k", "v"), 5);
    EXPECT_NUMBERED_ERROR(SaveSetting(app, "COM", "", "v"), 5);
    EXPECT_EQ(GetSetting(app, "COM", "APPTITLE"), "Tessaly");

    // A store of a company and application keeps its own file.
    const SettingsStore store("Zqk", "Tessaly");
    store.Save("Options", "Backup", "5");
    EXPECT_EQ(store.Get("options", "backup"), "5");
    EXPECT_TRUE(store.FileName().endsWith("/Zqk/Tessaly.conf"));
    EXPECT_EQ(GetSetting("Tessaly", "Options", "Backup", "none"), "none");
}
