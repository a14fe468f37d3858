#pragma once

#include <string>

// A full resync deletes the client folder; the representative's own work that the
// server has not received yet must survive it: the quote orders not yet uploaded
// with their lines, and the customers made on this device (negative ids) with
// their addresses, contacts and attributes.
namespace UnsentWork {

// Copies the client's closed database aside; answers the copy's path, "" when the
// client has no database. Sets failed when a database exists but could not be copied.
std::string keep(bool& failed);

// Puts the kept rows into the client's current (fresh) database, then deletes the
// copy. Answers whether every row went back.
bool restore(const std::string& keptPath);

} // namespace UnsentWork
