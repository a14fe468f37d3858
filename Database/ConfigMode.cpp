/*
 * Stores configuration rows in one batch and looks a row up by its kind. The column desc is an SQL
 * keyword, so both statements have to quote it.
 */
#include "ConfigMode.h"

#include "Platform/Foundation/Log.h"

bool ConfigMode::syncConfigData(const std::optional<ConfigEntityList>& rows) {
    if (!rows) return false;
    return saveBatch([&](SharedDatabase& db) {
        for (const auto& row : *rows) {
            if (!row) continue;
            // The id is not among the written columns, so a replaced row does not keep its old
            // one.
            if (!db.executeUpdate(
                    "INSERT OR REPLACE INTO Vantorel_component_config(client_id,cfg_type,\"desc\",update_date) "
                    "VALUES(?,?,?,?);",
                    {row->clientid, row->configType, row->desc, row->update_date})) {
                fnd::Log("configuration row %s not stored", row->configType.value_or("").c_str());
                // The first row that fails ends the batch; later rows are not tried.
                return false;
            }
        }
        return true;
    });
}

std::shared_ptr<ConfigEntity> ConfigMode::queryConfig(const std::optional<std::string>& cfgType) {
    if (!cfgType) return nullptr;
    auto entity = std::make_shared<ConfigEntity>();
    auto db = database();
    // Empty fields therefore mean either that no such row is stored or that the database was
    // unavailable.
    if (!db) return entity;
    auto rows = db->executeQuery("SELECT id,client_id,cfg_type,\"desc\",update_date FROM Vantorel_component_config "
                                 "WHERE cfg_type = ? LIMIT 1",
                                 {*cfgType});
    if (rows.next()) {
        entity->_id = rows.stringForColumn("id");
        entity->clientid = rows.stringForColumn("client_id");
        entity->configType = rows.stringForColumn("cfg_type");
        entity->desc = rows.stringForColumn("desc");
        entity->update_date = rows.stringForColumn("update_date");
    }
    rows.close();
    return entity;
}
