#include "Platform/Foundation/OpenWith.h"

#include "Platform/Foundation/Log.h"

#include <gio/gio.h>

#include <algorithm>
#include <memory>

namespace fnd {

namespace {
std::string contentTypeOf(const std::string& path) {
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, &uncertain);
    std::string result = type ? type : "";
    g_free(type);
    return result;
}
} // namespace

std::vector<std::string> applicationsForFile(const std::string& path) {
    std::vector<std::string> names;
    const std::string type = contentTypeOf(path);
    if (type.empty()) return names;
    if (GAppInfo* chosen = g_app_info_get_default_for_type(type.c_str(), FALSE)) {
        if (const char* name = g_app_info_get_name(chosen)) names.emplace_back(name);
        g_object_unref(chosen);
    }
    GList* all = g_app_info_get_all_for_type(type.c_str());
    for (GList* l = all; l; l = l->next) {
        const char* name = g_app_info_get_name(G_APP_INFO(l->data));
        if (name && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    }
    g_list_free_full(all, g_object_unref);
    return names;
}

bool openFileWithDefaultApplication(const std::string& path) {
    const std::string type = contentTypeOf(path);
    if (type.empty()) return false;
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
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(app);
    return launched;
}

} // namespace fnd
