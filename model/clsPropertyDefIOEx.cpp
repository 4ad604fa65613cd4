/*
 * Acts as an empty store, so reading settings through it yields the fallback that each read call
 * passes.
 */
#include "model/clsPropertyDefIOEx.h"

void clsPropertyDefIOEx::setSection(const QString&)
{}
QString clsPropertyDefIOEx::Section() const
{
    return {};
}
Variant clsPropertyDefIOEx::ReadProperty(const QString&, const Variant& Default, int32_t*)
{
    return Default;
}
void clsPropertyDefIOEx::WriteProperty(const QString&, const Variant&, const Variant&)
{}
// A fresh object will do, as there is no section to pass on.
std::shared_ptr<abiPropertyIO> clsPropertyDefIOEx::NewLevel(const QString&)
{
    return std::make_shared<clsPropertyDefIOEx>();
}
QString clsPropertyDefIOEx::ClassName() const
{
    return QStringLiteral("clsPropertyDefIOEx");
}
