#include "shell/Session.h"

#include "support/AppFolder.h"

namespace devires {

QString Session::filePath(const QString &bareName) const
{
    return AppFolder::filePath(appFolder, bareName);
}

} // namespace devires
