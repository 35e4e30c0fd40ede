#pragma once
// QString in test expectations: compared and printed as std::string.
#include <QString>

#include <string>

namespace testetexto {

inline std::string s(const QString& t)
{
    return t.toStdString();
}

} // namespace testetexto
