#pragma once

#include "install/utils/InputStream.h"
#include "install/utils/OutputStream.h"

namespace install::engine {

// The entry of helper mode, on the process's main thread: reads the task list from standard input,
// runs it and reports on standard output. Returns after a run (also one whose records could no longer
// be written); a list that cannot be read, or an unexpected error of a task, ends the process at once
// with status 255 and the error's trace on the error output.
void helperMain();

// What helperMain does, over the given streams and without ending the process: 0 after a run, 255
// after writing the trace of an error that ended it early.
int runHelper(utils::InputStream& input, utils::OutputStream& output);

} // namespace install::engine
