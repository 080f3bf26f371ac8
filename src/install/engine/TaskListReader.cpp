#include "install/engine/TaskListReader.h"

#include "install/engine/CorruptStreamError.h"
#include "install/engine/TaskListTokenizer.h"
#include "install/utils/BufferedInputStream.h"
#include "install/utils/IoError.h"
#include "install/utils/PathText.h"

#include <deque>
#include <map>
#include <new>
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

Want wantFor(WireForm form) {
    switch (form) {
    case WireForm::Boolean:
        return Want::Boolean;
    case WireForm::Int8:
        return Want::Int8;
    case WireForm::Char:
        return Want::Char;
    case WireForm::Int16:
        return Want::Int16;
    case WireForm::Int32:
        return Want::Int32;
    case WireForm::Int64:
        return Want::Int64;
    case WireForm::Text:
        return Want::Text;
    case WireForm::OptionalText:
        return Want::OptionalText;
    case WireForm::File:
        return Want::File;
    case WireForm::FileList:
        return Want::FileList;
    case WireForm::Nothing:
        break;
    }
    return Want::Nothing;
}

const char* describe(Want want) {
    switch (want) {
    case Want::TaskList:
        return "a list of tasks";
    case Want::Task:
        return "a task";
    case Want::Listeners:
        return "an empty listener list";
    case Want::Text:
        return "a String";
    case Want::OptionalText:
        return "a String or none";
    case Want::File:
        return "a File";
    case Want::FileList:
        return "a List of File";
    case Want::Nothing:
        return "none";
    case Want::Boolean:
        return "a boolean (z)";
    case Want::Int8:
        return "an 8-bit integer (b)";
    case Want::Char:
        return "a character (c)";
    case Want::Int16:
        return "a 16-bit integer (s)";
    case Want::Int32:
        return "a 32-bit integer (i)";
    case Want::Int64:
        return "a 64-bit integer (j)";
    }
    return "a value";
}

char letterFor(Want want) {
    switch (want) {
    case Want::Boolean:
        return 'z';
    case Want::Int8:
        return 'b';
    case Want::Char:
        return 'c';
    case Want::Int16:
        return 's';
    case Want::Int32:
        return 'i';
    case Want::Int64:
        return 'j';
    default:
        return 0;
    }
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
    return CorruptStreamError(std::string("Expected ") + describe(want) + " but found " + found);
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
        if (letterFor(want) != letter)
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
