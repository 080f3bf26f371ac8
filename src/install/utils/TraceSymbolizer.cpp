#include "install/utils/TraceSymbolizer.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace install::utils {

namespace {

struct Location {
    std::string file;
    int line = 0;
};

// The standard search opens files by path (beside each module, under /usr/lib/debug) and may ask a
// debuginfod server that the environment names. The files the process has mapped are all it needs to
// trust, and RelWithDebInfo builds carry their own debugging information.
int noSeparateDebugInfo(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                        char**) {
    return -1;
}

const Dwfl_Callbacks callbacks = {
    .find_elf = dwfl_linux_proc_find_elf,
    .find_debuginfo = noSeparateDebugInfo,
    .section_address = nullptr,
    .debuginfo_path = nullptr,
};

std::string hex(std::uintptr_t value) {
    char text[2 + 2 * sizeof value + 1];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, value);
    return text;
}

std::string baseName(const char* path) {
    std::string text = path ? path : "?";
    size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The last resort, for code of which nothing else is known: enough for addr2line on that file.
std::string moduleOffset(Dwfl_Module* module, std::uintptr_t address) {
    Dwarf_Addr start = 0;
    const char* name = dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
    return baseName(name) + "+" + hex(address - start);
}

Location sourceOf(Dwfl_Module* module, Dwarf_Addr pc) {
    Location where;
    if (Dwfl_Line* line = dwfl_module_getsrc(module, pc)) {
        if (const char* file = dwfl_lineinfo(line, nullptr, &where.line, nullptr, nullptr, nullptr))
            where.file = file;
    }
    return where;
}

// Where the inlined call `die` stands in the function it was inlined into.
Location callSite(Dwarf_Die* cu, Dwarf_Die* die) {
    Location where;
    Dwarf_Attribute attribute;
    Dwarf_Word file = 0;
    Dwarf_Word line = 0;
    Dwarf_Files* files = nullptr;
    size_t fileCount = 0;
    if (dwarf_formudata(dwarf_attr(die, DW_AT_call_file, &attribute), &file) == 0 &&
        dwarf_getsrcfiles(cu, &files, &fileCount) == 0 && file < fileCount) {
        if (const char* name = dwarf_filesrc(files, file, nullptr, nullptr))
            where.file = name;
    }
    if (dwarf_formudata(dwarf_attr(die, DW_AT_call_line, &attribute), &line) == 0)
        where.line = static_cast<int>(line);
    return where;
}

// The declaration that inlined copies and out-of-line bodies of a function refer to.
Dwarf_Die declarationOf(Dwarf_Die* die) {
    Dwarf_Die current = *die;
    Dwarf_Die next;
    Dwarf_Attribute attribute;
    // A bound, as the references come from a file that may be damaged.
    for (int hop = 0; hop < 8; ++hop) {
        if (!dwarf_formref_die(dwarf_attr(&current, DW_AT_abstract_origin, &attribute), &next) &&
            !dwarf_formref_die(dwarf_attr(&current, DW_AT_specification, &attribute), &next))
            break;
        current = next;
    }
    return current;
}

// The linkage name, when the function has one, says its scope and parameters too; a function of
// internal linkage has none and is named by the namespaces and classes around it.
std::string nameOf(Dwarf_Die* die) {
    Dwarf_Attribute attribute;
    const char* linkage = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_linkage_name, &attribute));
    if (!linkage)
        linkage = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_MIPS_linkage_name, &attribute));
    if (linkage)
        return TraceSymbolizer::demangle(linkage);
    Dwarf_Die declaration = declarationOf(die);
    const char* name = dwarf_diename(&declaration);
    if (!name)
        return "";
    std::string qualified = name;
    Dwarf_Die* scopes = nullptr;
    int count = dwarf_getscopes_die(&declaration, &scopes);
    for (int i = 1; i < count; ++i) {
        const char* scope = dwarf_diename(&scopes[i]);
        switch (dwarf_tag(&scopes[i])) {
        case DW_TAG_namespace:
            qualified = (scope ? std::string(scope) : "(anonymous namespace)") + "::" + qualified;
            break;
        case DW_TAG_class_type:
        case DW_TAG_structure_type:
        case DW_TAG_union_type:
            // A lambda's type is the one class without a name.
            qualified = (scope ? std::string(scope) : "{lambda}") + "::" + qualified;
            break;
        case DW_TAG_subprogram:
            // A function's own name is already whole.
            qualified = nameOf(&scopes[i]) + "::" + qualified;
            i = count;
            break;
        default:
            break;
        }
    }
    std::free(scopes);
    return qualified;
}

// The innermost inlined call that covers `pc`, if any.
bool innermostInlined(Dwarf_Die* cu, Dwarf_Addr pc, Dwarf_Die& inlined) {
    Dwarf_Die* scopes = nullptr;
    int count = dwarf_getscopes(cu, pc, &scopes);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        if (dwarf_tag(&scopes[i]) == DW_TAG_inlined_subroutine) {
            inlined = scopes[i];
            found = true;
        }
    }
    std::free(scopes);
    return found;
}

std::string frameText(const std::string& name, const Location& where, const std::string& module) {
    // Line 0 marks code the compiler made that belongs to no line.
    const std::string place =
        where.file.empty() ? module : where.file + (where.line > 0 ? ":" + std::to_string(where.line) : "");
    if (name.empty())
        return where.file.empty() ? module : module + " (" + place + ")";
    return name + " (" + place + ")";
}

} // namespace

TraceSymbolizer::TraceSymbolizer() : dwfl_(dwfl_begin(&callbacks)) {}

TraceSymbolizer::~TraceSymbolizer() {
    if (dwfl_)
        dwfl_end(dwfl_);
}

std::string TraceSymbolizer::demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

std::vector<std::string> TraceSymbolizer::describe(void* const* addresses, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dwfl_) {
        // Modules that are still mapped where they were keep what was read of them.
        dwfl_report_begin(dwfl_);
        dwfl_linux_proc_report(dwfl_, ::getpid());
        dwfl_report_end(dwfl_, nullptr, nullptr);
    }
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        describeOne(reinterpret_cast<std::uintptr_t>(addresses[i]), lines);
    return lines;
}

void TraceSymbolizer::describeOne(std::uintptr_t address, std::vector<std::string>& lines) {
    // A return address can be the first instruction of the next line, or of the next function: the
    // call itself is the byte before it.
    const Dwarf_Addr pc = address - 1;
    Dwfl_Module* module = dwfl_ ? dwfl_addrmodule(dwfl_, pc) : nullptr;
    if (!module) {
        // Without /proc the dynamic linker still knows the module and its exported symbols.
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(pc), &info) == 0 || !info.dli_fname) {
            lines.push_back(hex(address));
            return;
        }
        std::string where =
            baseName(info.dli_fname) + "+" + hex(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
        lines.push_back(info.dli_sname ? demangle(info.dli_sname) + " (" + where + ")" : where);
        return;
    }
    const std::string offset = moduleOffset(module, address);
    const char* symbol = dwfl_module_addrname(module, pc);
    const std::string function = symbol ? demangle(symbol) : std::string();
    Dwarf_Addr bias = 0;
    Dwarf_Die* cu = dwfl_module_addrdie(module, pc, &bias);
    // Code without debugging information (the C runtime's start, say) can lie between two units that
    // have it, and is looked up as part of the one before.
    if (cu && dwarf_haspc(cu, pc - bias) <= 0)
        cu = nullptr;
    Location here = cu ? sourceOf(module, pc) : Location();
    Dwarf_Die inlined;
    if (cu && innermostInlined(cu, pc - bias, inlined)) {
        // From the inlined call outwards through the lexical scopes, to the function that holds them.
        Dwarf_Die* scopes = nullptr;
        int count = dwarf_getscopes_die(&inlined, &scopes);
        bool reachedFunction = false;
        for (int i = 0; i < count && !reachedFunction; ++i) {
            int tag = dwarf_tag(&scopes[i]);
            if (tag == DW_TAG_subprogram) {
                lines.push_back(frameText(function.empty() ? nameOf(&scopes[i]) : function, here, offset));
                reachedFunction = true;
            } else if (tag == DW_TAG_inlined_subroutine) {
                lines.push_back(frameText(nameOf(&scopes[i]), here, offset));
                here = callSite(cu, &scopes[i]);
            }
        }
        std::free(scopes);
        if (reachedFunction)
            return;
    }
    lines.push_back(frameText(function, here, offset));
}

} // namespace install::utils
