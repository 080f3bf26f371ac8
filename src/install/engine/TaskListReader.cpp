#include "install/engine/TaskListReader.h"

#include "install/engine/CorruptStreamError.h"
#include "install/engine/TaskListTokenizer.h"
#include "install/utils/BufferedInputStream.h"
#include "install/utils/IoError.h"
#include "install/utils/PathText.h"

#include <cstddef>
#include <deque>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace install::engine {

namespace {

// What the place a value stands in accepts.
enum class Want {
    TaskList,  // the top value: a List of tasks
    Task,      // an element of the top list
    Listeners, // a task's listener list, always empty
    Text,
    OptionalText,
    File,
    FileList,
    Nothing,
    Boolean,
    Int8,
    Char,
    Int16,
    Int32,
    Int64,
};

// Everything the reader knows of a place, in one row per Want and in the order of its values: how
// a mismatch names it, the letter of the primitive it takes (0 for none) and the field form it
// stands for, if any.
struct WantRow {
    Want want;
    const char* description;
    char letter;
    std::optional<WireForm> form;
};

constexpr WantRow WANT_ROWS[] = {
    {Want::TaskList, "a list of tasks", 0, std::nullopt},
    {Want::Task, "a task", 0, std::nullopt},
    {Want::Listeners, "an empty listener list", 0, std::nullopt},
    {Want::Text, "a String", 0, WireForm::Text},
    {Want::OptionalText, "a String or none", 0, WireForm::OptionalText},
    {Want::File, "a File", 0, WireForm::File},
    {Want::FileList, "a List of File", 0, WireForm::FileList},
    {Want::Nothing, "none", 0, WireForm::Nothing},
    {Want::Boolean, "a boolean (z)", 'z', WireForm::Boolean},
    {Want::Int8, "an 8-bit integer (b)", 'b', WireForm::Int8},
    {Want::Char, "a character (c)", 'c', WireForm::Char},
    {Want::Int16, "a 16-bit integer (s)", 's', WireForm::Int16},
    {Want::Int32, "a 32-bit integer (i)", 'i', WireForm::Int32},
    {Want::Int64, "a 64-bit integer (j)", 'j', WireForm::Int64},
};

constexpr bool rowsFollowTheWants() {
    for (std::size_t i = 0; i < std::size(WANT_ROWS); ++i)
        if (static_cast<std::size_t>(WANT_ROWS[i].want) != i)
            return false;
    return std::size(WANT_ROWS) == static_cast<std::size_t>(Want::Int64) + 1;
}
static_assert(rowsFollowTheWants(), "one row per Want, in its order");

const WantRow& rowOf(Want want) {
    return WANT_ROWS[static_cast<std::size_t>(want)];
}

Want wantFor(WireForm form) {
    for (const WantRow& row : WANT_ROWS)
        if (row.form == form)
            return row.want;
    return Want::Nothing;
}

// An array or object of the stream, registered under its id. Nodes live in the parser's arena and
// point at each other with plain pointers, so a value that refers to itself leaks nothing.
struct Node {
    enum class Kind { List, String, File, Task };

    Kind kind = Kind::List;
    bool complete = false;
    std::vector<const Node*> elements; // List
    bool onlyFiles = true;             // List: whether every element is a File
    std::u16string units;              // String
    const Node* path = nullptr;        // File: its String
    std::shared_ptr<InstallTask> task; // Task, once all its fields are read
};

const char* describe(Node::Kind kind) {
    switch (kind) {
    case Node::Kind::List:
        return "a List";
    case Node::Kind::String:
        return "a String";
    case Node::Kind::File:
        return "a File";
    case Node::Kind::Task:
        return "a task";
    }
    return "a value";
}

// A value read: an array or object, a primitive's number, or none (no node and no number).
struct Value {
    const Node* node = nullptr;
    std::int64_t number = 0;
};

CorruptStreamError mismatch(Want want, const std::string& found) {
    return CorruptStreamError(std::string("Expected ") + rowOf(want).description + " but found " + found);
}

class Parser {
public:
    Parser(utils::InputStream& input, const TaskWireRegistry& registry)
        : input_(input), tokens_(input_), registry_(registry) {}

    TaskList taskList() {
        int first = tokens_.peekCharacter();
        if (first < 0)
            throw utils::EndOfStreamError("End of the task list before its first value");
        if (first != 'a' && first != 'l' && first != 'n')
            throw CorruptStreamError(
                "A task list begins with an array, an object or none, not with character " +
                std::to_string(first));
        const Node* list = parse(Want::TaskList, 0).node;
        TaskList tasks;
        for (const Node* element : list->elements)
            tasks.push_back(element->task);
        return tasks;
    }

private:
    Value parse(Want want, int depth) {
        if (depth > TaskListReader::maxDepth)
            throw CorruptStreamError("Task list nested too deeply");
        char form = tokens_.nextCharacter("where a value was expected");
        switch (form) {
        case 'n':
            return none(want, "none");
        case 'r':
            return reference(want);
        case 'z':
        case 'b':
        case 'c':
        case 's':
        case 'i':
        case 'j':
            return primitive(want, form);
        case 'f':
        case 'd':
            throw mismatch(want, "a floating-point number");
        case 'a':
            return array(want, depth);
        case 'l':
            return object(want, depth);
        default:
            throw CorruptStreamError("Unknown value form: character " +
                                     std::to_string(static_cast<unsigned char>(form)));
        }
    }

    static Value none(Want want, const std::string& found) {
        if (want != Want::OptionalText && want != Want::Nothing)
            throw mismatch(want, found);
        return {};
    }

    Value reference(Want want) {
        std::int64_t id = tokens_.number("back reference");
        auto known = ids_.find(id);
        if (known == ids_.end())
            return none(want, "a back reference to nothing (" + std::to_string(id) + ")");
        const Node* node = known->second;
        // Only a value that contains itself can refer to itself before it is whole, and no field of a
        // task can hold such a value.
        if (!node->complete)
            throw CorruptStreamError("Back reference to a value still being read (" + std::to_string(id) +
                                     ")");
        if (!fits(want, *node))
            throw mismatch(want, describe(node->kind));
        return {node, 0};
    }

    static bool fits(Want want, const Node& node) {
        switch (want) {
        case Want::Task:
            return node.kind == Node::Kind::Task;
        case Want::File:
            return node.kind == Node::Kind::File;
        case Want::Text:
        case Want::OptionalText:
            return node.kind == Node::Kind::String;
        case Want::FileList:
            return node.kind == Node::Kind::List && node.onlyFiles;
        case Want::Listeners:
            return node.kind == Node::Kind::List && node.elements.empty();
        default:
            return false;
        }
    }

    Value primitive(Want want, char letter) {
        if (rowOf(want).letter != letter)
            throw mismatch(want, std::string("a primitive of letter ") + letter);
        return {nullptr, tokens_.number("value")};
    }

    Value array(Want want, int depth) {
        tokens_.expect('(');
        std::int64_t id = tokens_.number("array id");
        std::string tag = tokens_.token("array tag");
        std::int64_t count = tokens_.number("element count");
        if (count < 0)
            throw CorruptStreamError("Negative element count " + std::to_string(count));
        Node* node;
        if (tag == "String") {
            if (want != Want::Text && want != Want::OptionalText)
                throw mismatch(want, "a String");
            node = newNode(Node::Kind::String, id);
            // No reserve: the count is only a claim, and each element must arrive to be stored.
            for (std::int64_t i = 0; i < count; ++i)
                node->units += static_cast<char16_t>(parse(Want::Char, depth + 1).number);
        } else if (tag == "List") {
            if (want != Want::TaskList && want != Want::FileList && want != Want::Listeners)
                throw mismatch(want, "a List");
            if (want == Want::Listeners && count != 0)
                throw CorruptStreamError("A task's listener list holds " + std::to_string(count) +
                                         " elements");
            node = newNode(Node::Kind::List, id);
            Want element = want == Want::TaskList ? Want::Task : Want::File;
            for (std::int64_t i = 0; i < count; ++i) {
                const Node* value = parse(element, depth + 1).node;
                node->elements.push_back(value);
                node->onlyFiles = node->onlyFiles && value->kind == Node::Kind::File;
            }
        } else {
            throw CorruptStreamError("Unknown array tag \"" + TaskListTokenizer::printable(tag) + "\"");
        }
        tokens_.expect(')');
        node->complete = true;
        return {node, 0};
    }

    Value object(Want want, int depth) {
        tokens_.expect('(');
        std::int64_t id = tokens_.number("object id");
        std::string tag = tokens_.token("type tag");
        Node* node;
        if (tag == "File") {
            if (want != Want::File)
                throw mismatch(want, "a File");
            node = newNode(Node::Kind::File, id);
            node->path = parse(Want::Text, depth + 1).node;
            tokens_.expect(')');
        } else {
            const TaskWireForm* form = registry_.byTag(tag);
            if (form == nullptr)
                throw CorruptStreamError("Unknown type tag \"" + TaskListTokenizer::printable(tag) + "\"");
            if (want != Want::Task)
                throw mismatch(want, "a " + tag);
            node = newNode(Node::Kind::Task, id);
            parse(Want::Listeners, depth + 1);
            std::vector<WireField> fields;
            for (const auto& [name, fieldForm] : form->fields)
                fields.push_back(field(fieldForm, parse(wantFor(fieldForm), depth + 1)));
            tokens_.expect(')');
            node->task = decode(*form, std::move(fields));
        }
        node->complete = true;
        return {node, 0};
    }

    WireField field(WireForm form, const Value& value) {
        switch (form) {
        case WireForm::Boolean:
            return WireField::boolean(value.number != 0);
        case WireForm::Int8:
            return {form, static_cast<std::int8_t>(value.number), std::nullopt, {}};
        case WireForm::Char:
            return {form, static_cast<std::uint16_t>(value.number), std::nullopt, {}};
        case WireForm::Int16:
            return {form, static_cast<std::int16_t>(value.number), std::nullopt, {}};
        case WireForm::Int32:
            return {form, static_cast<std::int32_t>(value.number), std::nullopt, {}};
        case WireForm::Int64:
            return WireField::int64(value.number);
        case WireForm::Text:
            return WireField::textValue(text(*value.node));
        case WireForm::OptionalText:
            return WireField::optionalText(value.node ? std::optional(text(*value.node)) : std::nullopt);
        case WireForm::File:
            return WireField::file(text(*value.node->path));
        case WireForm::FileList: {
            std::vector<std::string> paths;
            for (const Node* file : value.node->elements)
                paths.push_back(text(*file->path));
            return WireField::fileList(std::move(paths));
        }
        case WireForm::Nothing:
            break;
        }
        return WireField::nothing();
    }

    // Every text a task receives is its own copy, so a long text referred to again and again could
    // make far more than the stream holds; the total is capped.
    std::string text(const Node& string) {
        delivered_ += static_cast<std::int64_t>(string.units.size()) + 1;
        if (delivered_ > TaskListReader::maxDeliveredUnits)
            throw CorruptStreamError("Task list too large");
        // Every text a task holds is a path or a name handed to the system, where a zero would cut it
        // short: the helper would act on another path than the one the list names.
        for (auto unit : string.units)
            if (unit == 0)
                throw CorruptStreamError("A path or name in the task list holds the character U+0000");
        return utils::PathText::toPath(string.units);
    }

    static std::shared_ptr<InstallTask> decode(const TaskWireForm& form, std::vector<WireField>&& fields) {
        std::shared_ptr<InstallTask> task;
        try {
            task = form.decode(std::move(fields));
        } catch (const utils::IoError&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& error) {
            throw CorruptStreamError("Unfit fields for " + form.tag + ": " + error.what());
        }
        if (!task)
            throw CorruptStreamError("No task made from the fields of " + form.tag);
        return task;
    }

    Node* newNode(Node::Kind kind, std::int64_t id) {
        Node& node = arena_.emplace_back();
        node.kind = kind;
        // A later value under the same id takes its place for later references.
        ids_[id] = &node;
        return &node;
    }

    utils::BufferedInputStream input_;
    TaskListTokenizer tokens_;
    const TaskWireRegistry& registry_;
    std::deque<Node> arena_;
    std::map<std::int64_t, const Node*> ids_;
    std::int64_t delivered_ = 0;
};

} // namespace

TaskListReader::TaskListReader(const TaskWireRegistry& registry) : registry_(registry) {}

TaskList TaskListReader::read(utils::InputStream& input) const {
    Parser parser(input, registry_);
    return parser.taskList();
}

} // namespace install::engine
