#include "install/fileops/ZipArchive.h"

namespace install::fileops {

namespace {

ZipArchive::Handle openWith(const std::string& path, int flags, int& code) {
    code = 0;
    return ZipArchive::Handle(zip_open(path.c_str(), flags, &code), zip_discard);
}

} // namespace

ZipArchive::Handle ZipArchive::open(const std::string& path, int& code) {
    return openWith(path, ZIP_RDONLY | ZIP_CHECKCONS, code);
}

ZipArchive::Handle ZipArchive::reopen(const std::string& path, int& code) {
    return openWith(path, ZIP_RDONLY, code);
}

std::string ZipArchive::errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace install::fileops
