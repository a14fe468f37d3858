// The demo generator run on sources with one fault each: it refuses the whole
// archive and names the fault instead of writing a document it cannot make.
#include "tests/support/TestHome.h"

#include "Platform/Foundation/FileManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using json = nlohmann::json;

struct DeckFault {
    const char* name;
    const char* field;
    json value;
    const char* message;
};

void PrintTo(const DeckFault& f, std::ostream* os) { *os << f.name; }

class DemoSourceFaults : public ::testing::TestWithParam<DeckFault> {};

// Runs the generator; answers its exit status, its error output in errors.
int runGenerator(const std::string& source, const std::string& scratch, std::string& errors) {
    const std::string archive = scratch + "/DEMO_Zh.zip", log = scratch + "/errors.txt";
    std::vector<std::string> args = {VANTOREL_MAKE_DEMO, source, scratch, archive};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const int status = testsupport::waitForChild(pid, 120);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    errors = text.str();
    EXPECT_FALSE(std::filesystem::exists(archive)) << "an archive was written";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(DemoSourceFaults, ASlideDeckItCannotMakeIsRefusedByName) {
    const DeckFault& fault = GetParam();
    const std::string scratch = testsupport::makeScratchFolder("demo-source");
    const std::string source = scratch + "/demo";
    std::filesystem::copy(VANTOREL_DEMO_SOURCE, source, std::filesystem::copy_options::recursive);
    const std::string libraryPath = source + "/quenlar_/library.json";
    json library = json::parse(std::ifstream(libraryPath));
    json* deck = nullptr;
    for (json& f : library["files"])
        if (f["content"] == "slides") deck = &f;
    ASSERT_NE(deck, nullptr) << "the demo has a slide deck";
    const std::string fileName = (*deck)["file"];
    (*deck)[fault.field] = fault.value;
    std::ofstream(libraryPath) << library.dump(2);

    std::string errors;
    EXPECT_EQ(runGenerator(source, scratch, errors), 1) << errors;
    EXPECT_NE(errors.find(fault.message), std::string::npos) << errors;
    EXPECT_NE(errors.find(std::string(fault.field) == "file" ? std::string(fault.value) : fileName), std::string::npos)
        << errors;
    fnd::FileManager::removeItem(scratch);
}

const DeckFault kDeckFaults[] = {
    {"NotOfTypePPT", "type", "CSV", "a slide deck is of type \"PPT\""},
    {"TypedAsAPdf", "type", "PDF", "only the PDF contents are of type \"PDF\""},
    {"NotAPptxName", "file", "quenlar_new_season.ppt", "a slide deck is written as a .pptx file"},
    {"NoProducts", "products", json::array(), "a slide deck features one to six products"},
    {"MoreProductsThanTheSlideHolds", "products",
     json::array({"QL-ZS-101", "QL-ZS-102", "QL-ZS-103", "QL-CH-111", "QL-CB-203", "QL-LC-601", "QL-HP-311"}),
     "a slide deck features one to six products"},
    {"AnUnknownProduct", "products", json::array({"QL-NO-SUCH"}), "unknown product SKU \"QL-NO-SUCH\""},
};

INSTANTIATE_TEST_SUITE_P(Faults, DemoSourceFaults, ::testing::ValuesIn(kDeckFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
