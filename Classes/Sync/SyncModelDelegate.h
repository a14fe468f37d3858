#pragma once

#include <string>

// What the sync engine tells the sync screen. Every call has a no-op default, so
// a screen answers only what it shows.
class SyncModelDelegate {
public:
    virtual ~SyncModelDelegate() = default;

    // Start a sync now, if one is due.
    virtual void startSyncData() {}
    // The sync stopped; the text to show.
    virtual void breakSync(const std::string& /*text*/) {}
    // An image stage ended: 1, 3 or 4.
    virtual void downloadimageFinished(int /*imageType*/) {}
    virtual void finishedSync() {}
    // Progress 0 to 1 of the stage, the stage, seconds left (INT_MAX: no estimate).
    virtual void setProgress(float /*progress*/, int /*imageType*/, int /*remainTime*/) {}
    // The customer tables are stored.
    virtual void getCustomerFinished() {}
};
