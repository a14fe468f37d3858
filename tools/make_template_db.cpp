// Builds the template client database from its SQL schema.
// Usage: make_template_db <schema.sql> <output.sqlite>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <schema.sql> <output.sqlite>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();

    // Build beside the target and rename, so a failed run never leaves a half-made template.
    std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out.parent_path());
    std::filesystem::path partial = out;
    partial += ".partial";
    std::filesystem::remove(partial);

    sqlite3* db = nullptr;
    if (sqlite3_open(partial.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot create %s\n", partial.c_str());
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    std::string script = "BEGIN;\n" + sql.str() + "\nCOMMIT;";
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "schema error: %s\n", error ? error : "unknown");
        sqlite3_free(error);
        sqlite3_close(db);
        std::filesystem::remove(partial);
        return 1;
    }
    sqlite3_close(db);
    std::filesystem::rename(partial, out);
    return 0;
}
