/*
 * Finds the desktop applications for a file and launches the default one through GIO, after
 * refusing files the desktop would execute. Two sources of type feed this: contentTypeOf goes by
 * the file name, while desktopWouldRun also examines the first bytes.
 * openFileWithDefaultApplication runs that check before it looks up an application, so a refused
 * file does not reach the launch.
 */
#include "Platform/Foundation/OpenWith.h"

#include "Platform/Foundation/Log.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>

namespace fnd {

namespace {
std::string contentTypeOf(const std::string& path) {
    gboolean uncertain = FALSE;
    // With null data GLib judges by the name alone, and the file is not read. The result is owned
    // here; g_free accepts null.
    gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, &uncertain);
    std::string result = type ? type : "";
    g_free(type);
    return result;
}

// The media types a desktop starts as programs rather than opening in a viewer,
// each with its subclasses.
constexpr std::array kRunnableTypes = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-csh",
    "application/x-perl",
    "text/x-python",
    "text/x-python3",
    "application/x-ruby",
    "text/x-tcl",
    "application/x-desktop",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-appimage",
    "application/x-bat",
};

bool isRunnableType(const std::string& type) {
    // An unknown type counts as not runnable, so desktopWouldRun goes on to the file's contents.
    if (type.empty()) return false;
    for (const char* mime : kRunnableTypes) {
        gchar* runnable = g_content_type_from_mime_type(mime);
        const bool is = runnable && g_content_type_is_a(type.c_str(), runnable);
        g_free(runnable);
        if (is) return true;
    }
    return false;
}

std::string firstBytes(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    // A read that hits the end early sets the fail state, and gcount then holds the real length: a
    // 10-byte file asked for 4096 bytes gives 10. A file that cannot be opened gives an empty
    // string. Without the resize, the zero filler would be sniffed as content.
    bytes.resize(in ? count : std::size_t(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}
} // namespace

bool desktopWouldRun(const std::string& path) {
    if (isRunnableType(contentTypeOf(path))) return true;
    const std::string head = firstBytes(path, 4096);
    // Whatever the media-type database says of it, a text that names its
    // interpreter is a script.
    if (head.rfind("#!", 0) == 0) return true;
    gboolean uncertain = FALSE;
    // The null name keeps the file's extension out of this second guess, so a program with a
    // harmless-looking ending is still judged by its bytes.
    gchar* sniffed =
        g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(head.data()), head.size(), &uncertain);
    const bool runs = sniffed && isRunnableType(sniffed);
    g_free(sniffed);
    return runs;
}

std::vector<std::string> applicationsForFile(const std::string& path) {
    std::vector<std::string> names;
    const std::string type = contentTypeOf(path);
    if (type.empty()) return names;
    if (GAppInfo* chosen = g_app_info_get_default_for_type(type.c_str(), FALSE)) {
        // The name belongs to the GAppInfo, so it is copied into the vector before the unref.
        if (const char* name = g_app_info_get_name(chosen)) names.emplace_back(name);
        g_object_unref(chosen);
    }
    GList* all = g_app_info_get_all_for_type(type.c_str());
    for (GList* l = all; l; l = l->next) {
        const char* name = g_app_info_get_name(G_APP_INFO(l->data));
        // The default application normally shows up again in the full list, and this comparison
        // keeps it from being listed twice. It compares display names, so two applications sharing
        // one name appear as one entry.
        if (name && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    }
    g_list_free_full(all, g_object_unref);
    return names;
}

bool openFileWithDefaultApplication(const std::string& path) {
    if (desktopWouldRun(path)) {
        Log("open-with: refused a file the desktop would run");
        return false;
    }
    const std::string type = contentTypeOf(path);
    if (type.empty()) return false;
    // FALSE means the application need not support URIs, so one that takes only local paths
    // qualifies too.
    GAppInfo* app = g_app_info_get_default_for_type(type.c_str(), FALSE);
    if (!app) {
        Log("open-with: no application for %s", type.c_str());
        return false;
    }
    GFile* file = g_file_new_for_path(path.c_str());
    GList* files = g_list_append(nullptr, file);
    GError* error = nullptr;
    const bool launched = g_app_info_launch(app, files, nullptr, &error);
    if (!launched) {
        Log("open-with: %s did not start: %s", g_app_info_get_name(app), error ? error->message : "unknown");
        if (error) g_error_free(error);
    }
    // The list borrows file and does not own it: this frees the nodes, and the reference to file
    // is dropped separately.
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(app);
    return launched;
}

} // namespace fnd
