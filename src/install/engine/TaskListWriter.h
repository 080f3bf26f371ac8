#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/TaskWireForm.h"
#include "install/utils/OutputStream.h"

#include <string>

namespace install::engine {

// Writes a task list as the one value of the task-list stream: the list as a List array of task
// objects, each task as its tag, its always-empty listener list and the fields its registered form
// names. Ids count objects and arrays in order of first appearance, a container before its contents;
// a task that appears a second time, and a text its form marks as shared, are written as a back
// reference to their first appearance. Every text travels byte for byte (see utils::PathText).
class TaskListWriter {
public:
    // The registry is not owned and must outlive the writer.
    explicit TaskListWriter(const TaskWireRegistry& registry = TaskWireRegistry::instance());

    // The value alone, with nothing before or after it. Throws utils::IoError naming the type of a
    // task (or of a status listener) that has no form; a missing task is written as none.
    std::string text(const TaskList& tasks) const;

    // Writes text(tasks) in one piece and flushes; the stream stays open. An error of the stream
    // itself is not reported: the helper that cannot be reached shows as a record stream that ends
    // without its end record. An unwritable value throws as text() does, before anything is written.
    void write(const TaskList& tasks, utils::OutputStream& output) const;

private:
    const TaskWireRegistry& registry_;
};

} // namespace install::engine
