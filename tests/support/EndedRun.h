#pragma once

#include <QtGlobal>

#include <sys/wait.h>
#include <unistd.h>

// The number of a process that ran and has ended, as that of a run that was
// killed: the files named after it belong to nobody now.
inline qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
