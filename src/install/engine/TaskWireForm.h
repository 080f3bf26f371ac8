#pragma once

#include "install/engine/InstallTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace install::engine {

// What a field of a task holds in the task-list stream.
enum class WireForm {
    Boolean,      // "z"
    Int8,         // "b"
    Char,         // "c"
    Int16,        // "s"
    Int32,        // "i"
    Int64,        // "j"
    Text,         // a String array; never none
    OptionalText, // a String array or none
    File,         // a File object; never none
    FileList,     // a List whose elements are all File objects
    Nothing,      // always none when sent (state made only while the task runs in the helper)
};

// The value of one field, in the form its WireForm names. Texts and paths are bytes as the system
// gives them (UTF-8 where they are text at all).
struct WireField {
    WireForm form = WireForm::Nothing;
    std::int64_t number = 0;         // Boolean (0 or 1) and the integer forms
    std::optional<std::string> text; // Text, OptionalText, File
    std::vector<std::string> files;  // FileList
    // A Text that the plan hands to all its tasks as one value (the owner it reads once, the one
    // mode). The tasks hold copies, so the value stands for that one object: the writer sends the
    // first appearance of a shared text and refers back to it after.
    bool shared = false;

    static WireField boolean(bool v) { return {WireForm::Boolean, v ? 1 : 0, std::nullopt, {}}; }
    static WireField int64(std::int64_t v) { return {WireForm::Int64, v, std::nullopt, {}}; }
    static WireField textValue(std::string v) { return {WireForm::Text, 0, std::move(v), {}}; }
    static WireField sharedText(std::string v) { return {WireForm::Text, 0, std::move(v), {}, true}; }
    static WireField optionalText(std::optional<std::string> v) {
        return {WireForm::OptionalText, 0, std::move(v), {}};
    }
    static WireField file(std::string path) { return {WireForm::File, 0, std::move(path), {}}; }
    static WireField fileList(std::vector<std::string> paths) {
        return {WireForm::FileList, 0, std::nullopt, std::move(paths)};
    }
    static WireField nothing() { return {}; }
};

// How one task kind travels: its tag, its fields in the order they are written (after the base's
// always-empty listener list), and the two conversions. `decode` builds the task from the field
// values without running any of its construction steps (no file is read).
struct TaskWireForm {
    std::type_index type;
    std::string tag;
    std::vector<std::pair<std::string, WireForm>> fields;
    std::function<std::vector<WireField>(const InstallTask&)> encode;
    std::function<std::shared_ptr<InstallTask>(std::vector<WireField>&&)> decode;
};

// The task kinds the stream knows. Each kind adds its form in TaskWireCatalog.cpp; neither the
// reader nor the writer names a kind.
class TaskWireRegistry {
public:
    static const TaskWireRegistry& instance();

    const TaskWireForm* byTag(const std::string& tag) const;
    const TaskWireForm* byType(std::type_index type) const;
    const std::vector<TaskWireForm>& forms() const { return forms_; }

    void add(TaskWireForm form);

private:
    std::vector<TaskWireForm> forms_;
};

// Defined in TaskWireCatalog.cpp: adds every task kind's form.
void registerTaskWireForms(TaskWireRegistry& registry);

} // namespace install::engine
