#include "install/engine/TaskWireForm.h"

// Every task kind that travels to the helper, in no particular order.
#include "install/engine/CopyFilesTask.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/DeleteFilesTask.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/UnpackPayloadTask.h"

namespace install::engine {

void registerTaskWireForms(TaskWireRegistry& registry) {
    registry.add(CopyFilesTask::wireForm());
    registry.add(CreateDirectoryTask::wireForm());
    registry.add(DeleteFilesTask::wireForm());
    registry.add(SetOwnerAndModeTask::wireForm());
    registry.add(UnpackPayloadTask::wireForm());
}

} // namespace install::engine
