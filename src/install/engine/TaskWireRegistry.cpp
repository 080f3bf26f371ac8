#include "install/engine/TaskWireForm.h"

namespace install::engine {

const TaskWireRegistry& TaskWireRegistry::instance() {
    static const TaskWireRegistry registry = [] {
        TaskWireRegistry r;
        registerTaskWireForms(r);
        return r;
    }();
    return registry;
}

const TaskWireForm* TaskWireRegistry::byTag(const std::string& tag) const {
    for (const auto& form : forms_)
        if (form.tag == tag)
            return &form;
    return nullptr;
}

const TaskWireForm* TaskWireRegistry::byType(std::type_index type) const {
    for (const auto& form : forms_)
        if (form.type == type)
            return &form;
    return nullptr;
}

void TaskWireRegistry::add(TaskWireForm form) { forms_.push_back(std::move(form)); }

} // namespace install::engine
