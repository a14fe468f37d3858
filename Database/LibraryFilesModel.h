#pragma once

#include "BaseDataModel.h"
#include "LibraryEntities.h"
#include "RecordList.h"

#include <optional>
#include <string>
#include <vector>

// The orders a library search may ask for; the library's sort order 0, 1, 2.
enum class LibraryFileOrder { Title = 0, DateDesc = 1, TypeDesc = 2 };

// Owns the library file table. Every read keeps only published files.
class LibraryFilesModel : public BaseDataModel {
public:
    RecordList<vantorel_library_files_Entity> getAllLibFiles();
    // Newest date text first, then by title.
    RecordList<vantorel_library_files_Entity> getAllLibFilesOrderByDate();
    RecordList<vantorel_library_files_Entity> getAllLibFilesOrderByType();
    RecordList<vantorel_library_files_Entity> getLibFilesBycatalogId(int categoryId);
    // Files whose title contains the text, in the chosen order.
    RecordList<vantorel_library_files_Entity> getLibFilesBysearchName(const std::optional<std::string>& text,
                                                                      LibraryFileOrder order);
    // The same for the order texts "title", "date desc" and "type desc"; any
    // other text is refused with an empty list.
    RecordList<vantorel_library_files_Entity> getLibFilesBysearchName(const std::optional<std::string>& text,
                                                                      const std::string& orderBy);
    std::shared_ptr<vantorel_library_files_Entity> getFilesByFileId(int fileId);
    // 0 when no published file has that name.
    int getFileIDbyFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getTitleByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getCoverImageByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getFileTypeByFileName(const std::optional<std::string>& fileName);
    // Each cover image of the published files once.
    std::vector<std::string> getAllFilesImg();
    // A missing list runs an empty batch and answers its commit.
    bool saveToDatabaseLibraryFiles(const OptionalRecordList<vantorel_library_files_Entity>& files);

private:
    RecordList<vantorel_library_files_Entity> readFiles(const std::string& sql, const SqlValues& values = {});
    std::optional<std::string> textByFileName(const char* column, const std::optional<std::string>& fileName);
};
