#pragma once
// A stand-in for the program around the generator: relative links, the log path and
// fixed image sizes; and a measurer in which every character is 100 twips wide.
#include "app/generator/clsGenerate.h"

#include <QHash>
#include <QSize>
#include <QTemporaryDir>

class FakeHost : public abiGeneratorHost {
public:
    QString GetRelativeUrl(const QString& target, const QString& fromFolder) override;
    QString GetOutLogPath() override { return logPath; }
    QString GetScaledSize(const QString& file, int32_t containerW, int32_t containerH, int32_t& w, int32_t& h,
                          int32_t& unscaledW, int32_t& unscaledH, bool bLimit, double dLimitFactor) override;

    QString logPath;
    QSize defaultSize{400, 300};
    QHash<QString, QSize> sizes; // by file name
    QString scaleError;
};

class FixedWidthMeasurer : public abiTextMeasurer {
public:
    double TextWidth(const clsRefFont&, const QString& sText) override { return 100.0 * sText.size(); }
};

// A project with n images "img1.jpg" .. in a temporary output tree of the standard layout.
struct GenFixture {
    explicit GenFixture(int nImages = 0);
    QString root() const { return dir.path() + QStringLiteral("/WebRoot/"); }
    void addImage(const QString& name, const QString& title = {}, const QString& desc = {});
    QString readText(const QString& path) const;

    QTemporaryDir dir;
    FakeHost host;
    FixedWidthMeasurer measurer;
    GenProjectData project;
    clsGenerate gen;
};
