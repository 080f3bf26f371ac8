#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/TaskWireForm.h"
#include "install/utils/InputStream.h"

#include <cstdint>

namespace install::engine {

// Reads the one value of the task-list stream and gives the list of tasks it holds. The stream comes
// from another process and is read as hostile: no count or id from it decides an allocation, nesting
// is limited, ids may be any 64-bit number, and what the texts of the tasks may add up to is capped.
class TaskListReader {
public:
    // Nesting deeper than any task list needs.
    static constexpr int maxDepth = 64;
    // Characters (and file entries) the tasks may receive in all, however often a text is referred to.
    static constexpr std::int64_t maxDeliveredUnits = 1024 * 1024;

    // The registry is not owned and must outlive the reader.
    explicit TaskListReader(const TaskWireRegistry& registry = TaskWireRegistry::instance());

    // Reads exactly one value: the input is read in pieces, but asked for more only while the value
    // is incomplete, so the call returns as soon as its closing ")" arrives even when the writer keeps
    // the stream open. Bytes the input gave after the value are dropped. The value must be a List whose
    // elements are all tasks.
    //
    // Throws utils::EndOfStreamError when the input ends before the value does, and CorruptStreamError
    // for everything else that is wrong: an unknown form letter or tag, a missing "(" or ")", a number
    // that is not decimal or overflows, a value whose form does not fit where it stands (a primitive of
    // another letter, an object of another type, none where a value is needed, a non-empty listener
    // list), a back reference to a value still being read. A read error of the input passes through.
    TaskList read(utils::InputStream& input) const;

private:
    const TaskWireRegistry& registry_;
};

} // namespace install::engine
