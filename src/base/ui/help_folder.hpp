#pragma once
// Where the help pages are: beside an installed program, or in the source tree of a build.
#include <QString>

namespace kelvo {

QString helpFolder(const QString& applicationDir);

} // namespace kelvo
