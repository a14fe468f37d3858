#pragma once

#include <memory>
#include <optional>
#include <vector>

// An ordered list of shared records, as the table models read and save them.
template <class Record> using RecordList = std::vector<std::shared_ptr<Record>>;

// The argument of a batch save: std::nullopt is a missing list, which a save
// refuses; an empty list is a batch without rows.
template <class Record> using OptionalRecordList = std::optional<RecordList<Record>>;
