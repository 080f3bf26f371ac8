#include "install/engine/TaskListWriter.h"

#include "install/utils/ErrorTrace.h"
#include "install/utils/IoError.h"
#include "install/utils/PathText.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

namespace install::engine {

namespace {

// The text of one value being written, with its table of objects already written.
class ValueText {
public:
    explicit ValueText(const TaskWireRegistry& registry) : registry_(registry) {}

    void list(const TaskList& tasks) {
        openArray("List", tasks.size());
        for (const auto& task : tasks) {
            out_ += ' ';
            this->task(task.get());
        }
        out_ += ')';
    }

    std::string take() { return std::move(out_); }

private:
    void task(const InstallTask* task) {
        if (task == nullptr) {
            out_ += 'n';
            return;
        }
        if (auto known = written_.find(task); known != written_.end()) {
            out_ += 'r';
            number(known->second);
            return;
        }
        const TaskWireForm* form = registry_.byType(std::type_index(typeid(*task)));
        if (form == nullptr)
            throw utils::IoError("No task-list form for " + utils::typeNameOf(typeid(*task)));
        std::vector<WireField> fields = form->encode(*task);
        checkFields(*form, fields);
        written_.emplace(task, counter_);
        openObject(form->tag);
        out_ += ' ';
        listeners(*task);
        for (const auto& field : fields) {
            out_ += ' ';
            value(field);
        }
        out_ += ')';
    }

    // Listeners are only ever added in the helper, so the list is empty whenever a plan is sent.
    void listeners(const InstallTask& task) {
        if (!task.listeners().empty()) {
            const StatusListener& listener = *task.listeners().front();
            throw utils::IoError("No task-list form for " + utils::typeNameOf(typeid(listener)));
        }
        openArray("List", 0);
        out_ += ')';
    }

    static void checkFields(const TaskWireForm& form, const std::vector<WireField>& fields) {
        bool fits = fields.size() == form.fields.size();
        for (size_t i = 0; fits && i < fields.size(); ++i)
            fits = fields[i].form == form.fields[i].second;
        if (!fits)
            throw std::logic_error("The fields of " + form.tag + " do not match its form");
    }

    void value(const WireField& field) {
        switch (field.form) {
        case WireForm::Boolean:
            primitive('z', field.number != 0 ? 1 : 0);
            break;
        case WireForm::Int8:
            primitive('b', static_cast<std::int8_t>(field.number));
            break;
        case WireForm::Char:
            primitive('c', static_cast<std::uint16_t>(field.number));
            break;
        case WireForm::Int16:
            primitive('s', static_cast<std::int16_t>(field.number));
            break;
        case WireForm::Int32:
            primitive('i', static_cast<std::int32_t>(field.number));
            break;
        case WireForm::Int64:
            primitive('j', field.number);
            break;
        case WireForm::Text:
            if (field.shared)
                sharedString(required(field));
            else
                string(required(field));
            break;
        case WireForm::OptionalText:
            if (field.text)
                string(*field.text);
            else
                out_ += 'n';
            break;
        case WireForm::File:
            file(required(field));
            break;
        case WireForm::FileList:
            openArray("List", field.files.size());
            for (const auto& path : field.files) {
                out_ += ' ';
                file(path);
            }
            out_ += ')';
            break;
        case WireForm::Nothing:
            out_ += 'n';
            break;
        }
    }

    static const std::string& required(const WireField& field) {
        if (!field.text)
            throw std::logic_error("A text or file field without a value");
        return *field.text;
    }

    void file(const std::string& path) {
        openObject("File");
        out_ += ' ';
        string(path);
        out_ += ')';
    }

    void sharedString(const std::string& text) {
        if (auto known = sharedTexts_.find(text); known != sharedTexts_.end()) {
            out_ += 'r';
            number(known->second);
            return;
        }
        sharedTexts_.emplace(text, counter_);
        string(text);
    }

    // Every text of a task is a path or a name the system gave as bytes, so every byte must arrive.
    void string(const std::string& bytes) {
        std::u16string units = utils::PathText::toUtf16(bytes);
        openArray("String", units.size());
        for (char16_t unit : units) {
            out_ += ' ';
            primitive('c', unit);
        }
        out_ += ')';
    }

    void openArray(const char* tag, size_t count) {
        out_ += "a(";
        number(counter_++);
        out_ += ' ';
        out_ += tag;
        out_ += ' ';
        number(static_cast<std::int64_t>(count));
    }

    void openObject(const std::string& tag) {
        out_ += "l(";
        number(counter_++);
        out_ += ' ';
        out_ += tag;
    }

    void primitive(char letter, std::int64_t value) {
        out_ += letter;
        number(value);
    }

    void number(std::int64_t value) {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, end);
    }

    const TaskWireRegistry& registry_;
    std::unordered_map<const InstallTask*, std::int64_t> written_;
    std::unordered_map<std::string, std::int64_t> sharedTexts_;
    std::int64_t counter_ = 0;
    std::string out_;
};

} // namespace

TaskListWriter::TaskListWriter(const TaskWireRegistry& registry) : registry_(registry) {}

std::string TaskListWriter::text(const TaskList& tasks) const {
    ValueText value(registry_);
    value.list(tasks);
    return value.take();
}

void TaskListWriter::write(const TaskList& tasks, utils::OutputStream& output) const {
    std::string value = text(tasks);
    try {
        output.write(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
        output.flush();
    } catch (const utils::IoError&) {
        // Deliberately dropped: see the header.
    }
}

} // namespace install::engine
