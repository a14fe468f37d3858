// Makes the demo archive DEMO_Zh.zip from its readable description.
//   make_demo <demo folder> <resource folder> <archive> [--keep]
//   make_demo --contact-sheet <demo folder> <resource folder> <out folder>
// The demo folder holds one folder per demo client (client.json, catalog.json,
// library.json, customers.json). Each client's database is filled through the
// application's own table models, so the demo screens read exactly what a sync
// would have stored; pictures, thumbnails, documents and the logo are drawn here.
// --keep leaves the scratch home with the unpacked client folders for a look;
// --contact-sheet makes them and draws what they hold onto labelled sheets
// (demo_<client>_products.png, demo_<client>_library.png) instead of an archive.
#include "ContactSheet.h"
#include "DemoSource.h"
#include "Documents.h"
#include "Pictures.h"
#include "Rows.h"
#include "ZipWriter.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fm = fnd::FileManager;

namespace {

// Each name serves twice: as the folder read below the demo folder and as the folder packed from
// the documents. The id inside the loaded client has to match, because makeClient creates its
// folders under that id.
constexpr const char* kClients[] = {"quenlar_", "brastim_"};
constexpr const char* kClientFolders[] = {"ProductImages", "CatalogImages", "ConfigImages", "LibraryImages", "Pdf",
                                          "Video",         "Keynote",       "tempDownload", "SkinImages"};

// The day the archive is made, at midnight UTC (SOURCE_DATE_EPOCH pins it).
// Discount windows and file dates count from it.
double buildDay() {
    std::time_t now = std::time(nullptr);
    // Text that is not a number reads as 0, which gives the first day of 1970.
    if (const char* pinned = std::getenv("SOURCE_DATE_EPOCH")) now = static_cast<std::time_t>(std::atoll(pinned));
    // Drops the seconds since midnight: 264200 is 5000 seconds into its day and becomes 259200.
    return double(now - now % 86400);
}

// Empty content counts as a failure, because jpegData answers an empty string when the encoding
// fails; that way callers can pass its result on without a check. An empty path has no name to
// show, so the message uses fixed words for it.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    if (path.empty() || bytes.empty() || !fm::writeFileAtomically(path, bytes)) {
        error = "cannot write " + (path.empty() ? std::string("a file with an unsafe name") : path);
        return false;
    }
    return true;
}

// Counts for the closing line that makeClient prints; no decision depends on them.
struct Tally {
    int pictures = 0;
    int documents = 0;
    int pdfPages = 0;
};

// Writes the product pictures with their thumbnails, then the icons and the logos. It relies on
// makeClient having set the session and created the folders first.
bool drawPictures(const demo::Client& client, Tally& tally, std::string& error) {
    // One backdrop colour for all the client's products: the logo colour moved 35 percent towards
    // white.
    const gfx::Color ground = demo::shade(client.logo.color, 0.35);
    for (const auto& p : client.products) {
        // One picture for each colour, numbered from 1. storeCatalogue names its image rows by the
        // same count, so the two loops must change together.
        for (size_t k = 0; k < p.picture.colors.size(); ++k) {
            demo::ProductLook look{p.picture.kind, p.picture.colors[k], p.picture.accent, p.picture.mark};
            std::string full = demo::fullImageName(p, int(k) + 1), thumb = demo::thumbImageName(p, int(k) + 1);
            std::string jpeg = demo::jpegData(demo::productPicture(look, ground, {600, 450}), 82);
            if (!writeFile(PublicFunction::filePathWithName(full, PublicFunction::ProductImage), jpeg, error))
                return false;
            // Made from the name of the full picture, so that file has to be on disk by now.
            // Whether it worked is judged by the thumbnail being there afterwards.
            PublicFunction::createImgThumbWithImgName(full, thumb, PublicFunction::ProductImage);
            if (!fm::fileExists(PublicFunction::filePathWithName(thumb, PublicFunction::ProductImage))) {
                error = "no thumbnail was made for " + full;
                return false;
            }
            ++tally.pictures;
        }
    }
    for (const auto& icon : client.icons) {
        gfx::Image image = demo::iconPicture(icon.style, icon.caption, client.logo.color, client.logo.accent,
                                             {double(icon.width), double(icon.height)});
        // Saved under the name that the icon's row carries, which is how the two are matched.
        if (!image.writePNG(PublicFunction::filePathWithName(icon.name, PublicFunction::ConfigImage))) {
            error = "cannot write the icon " + icon.name;
            return false;
        }
    }
    // The logo of the tab bar and of the login tiles, plain and pressed, at both scales.
    const std::string skin = fm::appendingPathComponent(DataAccessManager::clientFolderPath(), "SkinImages");
    for (bool pressed : {false, true}) {
        for (double scale : {1.0, 2.0}) {
            std::string name =
                std::string(pressed ? "homelogo_highlight" : "homelogo") + (scale > 1 ? "@2x" : "") + ".png";
            if (!demo::logoPicture(client.logo, {225, 51}, scale, pressed)
                     .writePNG(fm::appendingPathComponent(skin, name))) {
                error = "cannot write the logo " + name;
                return false;
            }
        }
    }
    return true;
}

// Adds the documents in the order of client.libraryFiles, which storeRows relies on when it reads
// them by index. After a failure the list is too short for that, and makeClient returns before
// using it.
bool makeLibrary(const demo::Client& client, std::vector<demo::Document>& documents, Tally& tally, std::string& error) {
    for (const auto& file : client.libraryFiles) {
        demo::Document doc;
        if (!demo::makeDocument(client, file, doc, error)) return false;
        // The file's type decides the folder the document goes to, while covers go to the library
        // images.
        int type = PublicFunction::getFileType(file.type);
        if (!writeFile(PublicFunction::filePathWithName(file.fileName, type), doc.bytes, error)) return false;
        std::string cover = demo::jpegData(doc.cover, 85);
        if (!writeFile(PublicFunction::filePathWithName(demo::coverImageName(file), PublicFunction::LibraryImage),
                       cover, error))
            return false;
        ++tally.documents;
        tally.pdfPages += doc.pages;
        // Moved into the list last, since the bytes, the cover and the page count are read from
        // doc before this.
        documents.push_back(std::move(doc));
    }
    return true;
}

// Prepares one client from session to rows. The session comes first, then the data model, then the
// folders, and only then the files that go into them.
bool makeClient(const demo::Client& client, double buildTime, std::string& error) {
    auto session = LoginMode::sharedInstance();
    session->clientID = client.id;
    session->acountID = "DEMO";
    session->loginType = LoginMode::Demo;
    // Drops the model of the client before, so that the next call opens one for the client just
    // set in the session.
    DataAccessManager::releaseDataModel();
    auto data = DataAccessManager::sharedDataModel();
    if (!data->hasModels()) {
        error = "the database of " + client.id + " does not open (is the template database built?)";
        return false;
    }
    for (const char* folder : kClientFolders) PublicFunction::createDirectoryifNeed(client.id + "/" + folder);

    Tally tally;
    std::vector<demo::Document> documents;
    // The library has to be finished before the rows are stored, because each file's row takes its
    // info text from the document made here.
    if (!drawPictures(client, tally, error) || !makeLibrary(client, documents, tally, error)) return false;
    if (!demo::storeRows(*data, client, documents, buildTime, error)) return false;
    // Lets go of the database once the rows are in, before main packs the folder it belongs to.
    DataAccessManager::releaseDataModel();
    std::printf("make_demo: %s: %zu categories, %zu products, %d pictures, %zu customers, %d library files "
                "(%d PDF pages)\n",
                client.id.c_str(), client.categories.size(), client.products.size(), tally.pictures,
                client.customers.size(), tally.documents, tally.pdfPages);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The contact sheet form needs exactly five arguments, program name included; with any other
    // count the option would be taken for a folder name or refused.
    const bool sheets = argc == 5 && std::string(argv[1]) == "--contact-sheet";
    if (argc < 4 || (!sheets && argc > 5)) {
        std::fprintf(stderr, "usage: make_demo <demo folder> <resource folder> <archive> [--keep]\n"
                             "       make_demo --contact-sheet <demo folder> <resource folder> <out folder>\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    // The option shifts the three paths by one place. In the contact sheet form the last of them
    // is the output folder, although the variable is called archive.
    const int first = sheets ? 2 : 1;
    const std::string source = argv[first], resources = argv[first + 1], archive = argv[first + 2];
    const bool keep = !sheets && argc > 4 && std::string(argv[4]) == "--keep";

    std::string scratchTemplate = (std::filesystem::temp_directory_path() / "make_demo-XXXXXX").string();
    // mkdtemp replaces the six X's inside the buffer it is given, so it needs the string's own
    // writable data; afterwards the string holds the real path.
    if (!::mkdtemp(scratchTemplate.data())) {
        std::fprintf(stderr, "make_demo: cannot make a scratch folder\n");
        return 1;
    }
    const std::string home = scratchTemplate;
    // Set before a client is loaded, so that what the application code writes lands in the scratch
    // folder and not in the user's own.
    fnd::AppPaths::setHome(home);
    fnd::AppPaths::ensureFolders();
    fnd::AppPaths::setResources(resources);

    // Read once and used for both clients and for the archive's time stamps, so a run that passes
    // midnight still has a single date.
    const double buildTime = buildDay();
    int status = 0;
    std::vector<std::string> folders;
    // Stops at the first client that fails; the status then also rules out the archive and the
    // sheets, so a half-filled set is not packed.
    for (const char* id : kClients) {
        std::vector<std::string> errors;
        auto client = demo::loadClient(fm::appendingPathComponent(source, id), errors);
        std::string error;
        if (!client) {
            // Loading can report several problems in the description, and they are all printed, so
            // they can be corrected in one go.
            for (const auto& e : errors) std::fprintf(stderr, "make_demo: %s\n", e.c_str());
            status = 1;
            break;
        }
        if (!makeClient(*client, buildTime, error)) {
            std::fprintf(stderr, "make_demo: %s: %s\n", id, error.c_str());
            status = 1;
            break;
        }
        folders.push_back(id);
    }
    // makeClient returns early on an error without releasing the model, so it is done here for
    // both outcomes, before the session is freed.
    DataAccessManager::releaseDataModel();
    LoginMode::freeInstance();

    if (status == 0 && sheets) {
        std::string error;
        fm::createDirectory(archive, true);
        for (const auto& id : folders) {
            // A failure does not end the loop: the other client's sheets are still drawn, and the
            // exit status stays 1.
            if (!demo::drawContactSheets(fm::appendingPathComponent(fnd::AppPaths::documents(), id), id, archive,
                                         error)) {
                std::fprintf(stderr, "make_demo: %s\n", error.c_str());
                status = 1;
            }
        }
        // The sheets lie in the output folder, so the scratch home can go whether or not they
        // succeeded.
        fm::removeItem(home);
        fnd::AppPaths::setHome({});
        return status;
    }
    if (status == 0) {
        std::string error;
        // The folders are packed by name from the documents folder, so each client's folder sits
        // at the top level of the archive.
        if (!demo::zipFolders(fnd::AppPaths::documents(), folders, buildTime, archive, error)) {
            std::fprintf(stderr, "make_demo: %s\n", error.c_str());
            status = 1;
        }
    }
    // Holds after a failure too, which leaves the unfinished folders there to look into.
    if (keep) std::printf("make_demo: the client folders stay in %s/Documents\n", home.c_str());
    else fm::removeItem(home);
    if (status == 0) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("make_demo: %s, %.1f MiB, in %.1f s\n", archive.c_str(),
                    double(fm::fileSize(archive)) / (1024.0 * 1024.0), seconds);
    }
    fnd::AppPaths::setHome({});
    return status;
}
