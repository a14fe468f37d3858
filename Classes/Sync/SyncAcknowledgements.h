#pragma once

#include <string>

class NetworkRecDelegate;
class SyncDataFinishRst;

// The acknowledgements (517) that end a sync: the server is told, one table type
// after the other ("product", "file", then "customer" while the customer module
// is shown), that the device holds what it sent. A part this sync stored whole
// gets its synced key as its type is answered; a part it did not store keeps
// asking for every row next time. Main thread only.
class SyncAcknowledgements {
public:
    // What the sync stored whole, and whether the customer part is acknowledged.
    struct Parts {
        bool fileStored = false;
        bool customerStored = false;
        bool customerOnShow = false;
    };

    // Answers reach the receiver, which hands them to answered().
    explicit SyncAcknowledgements(NetworkRecDelegate& receiver) : receiver_(receiver) {}

    // Sends the acknowledgement of one table type.
    void acknowledge(const std::string& tableType);
    // Takes the server's answer to one: sends the next, or answers true once the
    // last was answered.
    bool answered(const SyncDataFinishRst& reply, const Parts& parts);

    // Writes the per-client synced key "<client id>-<suffix>".
    static void markSynced(const std::string& suffix);

private:
    NetworkRecDelegate& receiver_;
};
