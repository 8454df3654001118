#include "shell/Session.h"

#include "shell/AppFolder.h"

namespace devires {

QString Session::filePath(const QString &bareName) const
{
    return AppFolder::filePath(appFolder, bareName);
}

} // namespace devires
