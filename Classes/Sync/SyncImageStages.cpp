/*
 * Works out which pictures a sync has to download and turns the running stage's progress into an
 * overall share and the seconds left. beginSync() reloads the names still owed, fillLists()
 * compares the database's names with the download folders, and begin() then selects the list that
 * progressed() reports on: 1 for products, 3 for icons, 4 for library covers. fillLists() must
 * come before begin(), which reads its counts. Names in resent_ are mirrored in the settings until
 * arrived() drops them, while failed downloads go through retryFor() and takeRetry().
 */
#include "Classes/Sync/SyncImageStages.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

// The download folder of a file type and the names in it, read once: a large
// catalogue asks about tens of thousands of names.
struct Folder {
    std::string path;
    std::unordered_set<std::string> names;

    explicit Folder(int fileType) {
        // The probe file need not exist; its path only reveals the folder. If there is no path,
        // both members stay empty and appendMissing() adds nothing.
        std::string probe = PublicFunction::filePathWithName("probe", fileType);
        if (probe.empty()) return;
        path = fnd::FileManager::deletingLastPathComponent(probe);
        for (auto& name : fnd::FileManager::contentsOfDirectory(path)) names.insert(std::move(name));
    }
    bool has(const std::string& name) const { return names.count(name) != 0; }
};

// Appends the names worth downloading: plain, not on the device (or sent again),
// not yet listed.
void appendMissing(std::vector<std::string>& list, const std::vector<std::string>& names, int fileType,
                   const std::unordered_set<std::string>& resent = {}) {
    Folder folder(fileType);
    if (folder.path.empty()) return;
    // Seeded with what the list already holds, so filling a list twice adds no duplicates.
    std::unordered_set<std::string> listed(list.begin(), list.end());
    for (const auto& name : names) {
        if (name.empty() || !fnd::FileManager::isPlainName(name)) continue;
        if (folder.has(name) && !resent.count(name)) continue;
        if (listed.insert(name).second) list.push_back(name);
    }
}

} // namespace

void SyncImageStages::beginSync() {
    productStageEnded_ = false;
    pendingRetries_.clear();
    loadPending();
}

// Clearing retried_ gives every name one new retry in this round. Retries still under way stay in
// pendingRetries_, which only beginSync() empties.
void SyncImageStages::beginRound() {
    retried_.clear();
    existFilesRatio_ = 0;
}

// Leaves resent_ alone, so pictures still owed are asked for again by the next fillLists().
void SyncImageStages::reset() {
    productProgress_ = iconProgress_ = coverProgress_ = 0;
    lastTime.reset();
    productImages.clear();
    icons.clear();
    libraryCovers.clear();
}

// Pictures the server sent anew and the device has not yet received: kept in the
// client's settings, so a sync after a restart or another login still asks for
// them although an older copy lies in the folder. One "type:name" a line.
void SyncImageStages::loadPending() {
    auto text = fnd::UserDefaults::standard().stringForKey(SyncModel::clientKey("PendingImages"));
    if (!text) return;
    std::size_t start = 0;
    // A line counts only with its closing newline, as savePending() writes it; text after the last
    // newline is ignored.
    for (std::size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text->substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        int type = 0;
        auto [at, error] = std::from_chars(line.data(), line.data() + colon, type);
        // The number must fill everything before the first colon, so "3x:a.png" is skipped. Later
        // colons belong to the name.
        if (error != std::errc() || at != line.data() + colon) continue;
        if (type != PublicFunction::ProductImage && type != PublicFunction::LibraryImage) continue;
        resent_[type].insert(line.substr(colon + 1));
    }
}

void SyncImageStages::savePending() {
    std::string text;
    for (const auto& [type, names] : resent_)
        for (const auto& name : names) text += std::to_string(type) + ":" + name + "\n";
    const std::string key = SyncModel::clientKey("PendingImages");
    if (text.empty()) fnd::UserDefaults::standard().removeObjectForKey(key);
    else fnd::UserDefaults::standard().setString(key, text);
}

void SyncImageStages::fillLists(DataAccessManager& data) {
    auto images = data.getPublishImages(true);
    // Each pair stands for two files, the full image and its thumbnail. The count covers all of
    // them, on the device or not, because begin() needs the whole to work out the share already
    // present.
    productCount_ = static_cast<int>(images.size()) * 2;
    std::vector<std::string> names;
    names.reserve(images.size() * 2);
    for (auto& pair : images) {
        names.push_back(pair["imageFull"]); // the full image before its thumbnail
        names.push_back(pair["imageThumb"]);
    }
    appendMissing(productImages, names, PublicFunction::ProductImage, resent_[PublicFunction::ProductImage]);
    auto iconNames = data.getAllIconAddress();
    iconCount_ = static_cast<int>(iconNames.size());
    appendMissing(icons, iconNames, PublicFunction::ConfigImage);
    auto covers = data.getAllFilesImg();
    coverCount_ = static_cast<int>(covers.size());
    appendMissing(libraryCovers, covers, PublicFunction::LibraryImage, resent_[PublicFunction::LibraryImage]);
    // Stored now, so that a sync cut short before arrived() finds the same names again through
    // loadPending().
    savePending();
}

std::vector<std::string>& SyncImageStages::listFor(int s) {
    if (s == 3) return icons;
    if (s == 4) return libraryCovers;
    return productImages;
}

float& SyncImageStages::progressFor(int s) {
    if (s == 3) return iconProgress_;
    if (s == 4) return coverProgress_;
    return productProgress_;
}

bool SyncImageStages::begin(int s) {
    stage = s;
    stageEnded_ = false;
    auto& list = listFor(s);
    int total = s == 1 ? productCount_ : s == 3 ? iconCount_ : coverCount_;
    if (!list.empty() && total >= 1)
        existFilesRatio_ = 1.0f - static_cast<float>(list.size()) / static_cast<float>(total);
    return !list.empty();
}

std::optional<SyncImageStages::Progress> SyncImageStages::progressed(float x, fnd::TimeInterval now) {
    if (stageEnded_ || x == 0) return std::nullopt;
    double elapsed = 0;
    // Set by the first non-zero progress and not moved afterwards, so elapsed runs from that
    // moment across the stages until reset(). The first report has an elapsed time of 0 and
    // therefore 0 seconds left.
    if (!lastTime) lastTime = now;
    else elapsed = now - *lastTime;
    float a = std::min(x, 1.0f);
    float& stored = progressFor(stage);
    if (a == stored) return std::nullopt;
    stored = a;
    if (a == 1.0f) {
        stageEnded_ = true;
        // Emptied before the estimate below is made, so the files of the finished stage no longer
        // count in it.
        listFor(stage).clear();
    }
    float r = existFilesRatio_;
    return Progress{r + a * (1 - r), stage, remainingSeconds(elapsed), a == 1.0f};
}

// The end of the stage is not enough: a product image whose retry has not been taken yet keeps
// this false.
bool SyncImageStages::productImagesIn() const {
    if (!productStageEnded_) return false;
    for (const auto& [name, type] : pendingRetries_)
        if (type == PublicFunction::ProductImage) return false;
    return true;
}

std::optional<int> SyncImageStages::takeRetry(const std::string& name) {
    auto retry = pendingRetries_.find(name);
    if (retry == pendingRetries_.end()) return std::nullopt;
    int type = retry->second;
    pendingRetries_.erase(retry);
    return type;
}

void SyncImageStages::arrived(const std::string& name) {
    bool pending = false;
    // The erase stands before the "or" so that it runs for each type, even after the name was
    // found under an earlier one.
    for (auto& [type, names] : resent_) pending = names.erase(name) != 0 || pending;
    if (pending) savePending();
}

std::optional<int> SyncImageStages::retryFor(const std::string& name, int answeredType) {
    // One retry per name and round: a second failure is logged and gets no file type.
    if (std::find(retried_.begin(), retried_.end(), name) != retried_.end()) {
        fnd::Log("Download of %s failed again", name.c_str());
        return std::nullopt;
    }
    retried_.push_back(name);
    // A late answer may arrive when the next stage has begun: the retry keeps the
    // file type of the download it answers, not the stage running now.
    int fileType = answeredType > 0 ? answeredType : stage;
    pendingRetries_[name] = fileType;
    return fileType;
}

int SyncImageStages::remainingSeconds(double elapsed) const {
    return remainingSeconds(elapsed, {productImages.size(), icons.size(), libraryCovers.size()},
                            {productProgress_, iconProgress_, coverProgress_});
}

int SyncImageStages::remainingSeconds(double elapsed, std::array<std::size_t, 3> lengths,
                                      std::array<float, 3> progress) {
    // The files done, in single precision and cut to whole files.
    float done = 0;
    std::size_t files = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        done += progress[i] * static_cast<float>(lengths[i]);
        files += lengths[i];
    }
    auto d = static_cast<long long>(done);
    double all = elapsed * static_cast<double>(files);
    // Less than one whole file done gives no rate to divide by: the answer is 0 if no time has
    // passed or no files are listed, otherwise the largest int, which stands for unknown.
    if (d == 0) return all == 0 ? 0 : INT_MAX;
    // Total time at the present rate, less the time spent. With lengths 100, 50 and 50, progress
    // 0.5, 0 and 0 and 30 seconds elapsed, 50 of 200 files are done: 30 * 200 / 50 - 30 = 90.
    double left = std::trunc(all / static_cast<double>(d) - elapsed);
    // Converting a double outside the range of int is undefined, so both ends are clamped before
    // the cast.
    if (left >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (left <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(left);
}
