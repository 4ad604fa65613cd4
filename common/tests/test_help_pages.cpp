#include "testenv.h"

#include <QFile>
#include <gtest/gtest.h>

// Every topic of the log windows, the statistics window, the options dialog and the
// about box has its page in the help folder.
TEST(HelpPages, EachTopicOfTheseWindowsHasAPage)
{
    for (int topic : {1, 2006, 2008, 2016, 3038}) {
        QFile page(testenv::sourceDir() + QStringLiteral("/help/%1.html").arg(topic));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.contains("<h1>")) << topic;
        EXPECT_TRUE(html.contains("charset=\"utf-8\"")) << topic;
    }
}
