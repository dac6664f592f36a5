// Linked into test and benchmark programs only: VOCARN_APPDIR, read at each
// lookup, names the application folder (the build's bin folder, or a folder
// a test prepares), since these programs do not live beside Key.so.
#include <common/AppFolder.h>

namespace {
const bool installed = [] {
    setApplicationFolderSource([] { return qEnvironmentVariable("VOCARN_APPDIR"); });
    return true;
}();
} // namespace
