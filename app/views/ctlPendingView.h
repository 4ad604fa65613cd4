#pragma once
// A page that keeps its model object and its changed mark but has no fields yet:
// it stands in the host for the outputs whose own pages come later.
#include "app/views/ctlSettingViewBase.h"

template <class Model>
class ctlPendingView : public SettingViewOf<Model> {
public:
    ctlPendingView(QWidget* parent, QString sTitle) : SettingViewOf<Model>(parent, 8070), m_title(std::move(sTitle)) {}
    QString TitleText() const override { return m_title; }
    bool ReadyToGenerate() override { return true; }
    bool IsValid() override { return true; }

protected:
    void LoadFrom(Model&) override {}
    void SaveTo(Model&) override {}
    std::shared_ptr<Model> FreshModel() override { return nullptr; }

private:
    QString m_title;
};
