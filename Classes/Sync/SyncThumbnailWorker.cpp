/*
 * Turns full product pictures into thumbnails on a background thread and reports back to the main
 * loop. make() prepares the path pairs and moves them into the thread, which posts a call to
 * runEnded() when its loop ends. That call joins the thread, counts the run and starts a follow-up
 * if one was asked for. The thread shares only the atomic stop flag with the object; the other
 * members are touched outside it.
 */
#include "Classes/Sync/SyncThumbnailWorker.h"

#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/RunLoop.h"

// The flag goes up before the join, so the wait lasts for the picture in hand and not for the
// whole list.
SyncThumbnailWorker::~SyncThumbnailWorker() {
    if (stop_) stop_->store(true);
    wait();
}

void SyncThumbnailWorker::wait() {
    if (thread_.joinable()) thread_.join();
}

void SyncThumbnailWorker::stop() {
    ++generation_;
    if (stop_) stop_->store(true);
}

void SyncThumbnailWorker::reset() {
    // Raises no stop flag: without an earlier stop(), the wait below lasts until every remaining
    // picture is done.
    ++generation_;
    again_ = false;
    if (running_) {
        wait();
        running_ = false;
    }
}

std::optional<SyncThumbnailWorker::Pairs> SyncThumbnailWorker::publishedPairs() {
    auto data = DataAccessManager::sharedDataModel();
    if (!data) return std::nullopt;
    auto published = data->getPublishImages(true);
    if (published.empty()) return std::nullopt;
    Pairs pairs;
    for (const auto& pair : published) {
        auto full = pair.find("imageFull"), thumb = pair.find("imageThumb");
        if (full == pair.end() || thumb == pair.end()) continue;
        // Names from the server: one plain name in the folder, or the pair is left out.
        std::string source = PublicFunction::filePathWithName(full->second, PublicFunction::ProductImage);
        std::string target = PublicFunction::filePathWithName(thumb->second, PublicFunction::ProductImage);
        if (!source.empty() && !target.empty()) pairs.emplace_back(std::move(source), std::move(target));
    }
    return pairs;
}

void SyncThumbnailWorker::make() {
    if (running_) {
        again_ = true;
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the last one is
    // joined first.
    wait();
    std::optional<Pairs> pairs = publishedPairs();
    if (!pairs) return;
    running_ = true;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stop_ = stop;
    std::weak_ptr<SyncThumbnailWorker> weak = weak_from_this();
    const std::uint64_t generation = generation_;
    thread_ = std::thread([pairs = std::move(*pairs), stop, weak, generation] {
        for (const auto& [source, target] : pairs) {
            if (stop->load()) break;
            PublicFunction::createImgThumbAtPaths(source, target);
        }
        fnd::RunLoop::main().post([weak, generation] {
            if (auto self = weak.lock()) self->runEnded(generation);
        });
    });
}

void SyncThumbnailWorker::runEnded(std::uint64_t generation) {
    running_ = false;
    wait();
    if (generation != generation_) return;
    ++runsFinished_;
    if (onRunEnded) onRunEnded();
    if (again_) {
        again_ = false;
        make();
    }
}
