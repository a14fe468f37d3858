/*
 * Runs SQL on a SQLite connection that the process shares, and hands rows back through result
 * sets. SQL text goes through statementFor(), which takes an idle statement from the cache or
 * prepares one and marks it in use; bindAll() then fills its parameters and the statement is
 * stepped. An update steps to the end within the call, while a query steps as its ResultSet is
 * read. Whoever holds a statement must reset it, since that is what makes a cached one available
 * again. Closing the connection finalises the statements it tracks, so a result set still alive
 * afterwards reads as closed. Transaction and JoinedBatches decide whether a batch is a real
 * transaction, a savepoint or part of its caller's.
 */
#include "SharedDatabase.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace {
// Returned by reference so that databaseWithPath() can fill the holder and releaseDataBase() can
// empty it. It is null before the first and after the second.
std::shared_ptr<SharedDatabase>& keptConnection() {
    static std::shared_ptr<SharedDatabase> connection;
    return connection;
}

// The casts matter: std::tolower is undefined for a negative char, which a byte of a UTF-8 name
// can be.
bool sameName(std::string_view a, const char* b) {
    if (!b) return false;
    size_t n = std::char_traits<char>::length(b);
    if (n != a.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Binds every parameter, of SqlValues or SqlArgs alike. Texts are copied unless
// the values outlive the statement's use (an update runs and resets within the
// call; a query's rows are read after it returns).
template <typename Values> bool bindAll(sqlite3_stmt* statement, const Values& values, bool copyTexts) {
    // SQLite treats an unbound parameter as NULL, so a short list would run and store NULLs
    // unnoticed. Two "?" with one value given stops here instead.
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != static_cast<int>(values.size())) {
        fnd::Log("statement expects %d values, %zu given", expected, values.size());
        return false;
    }
    int index = 0;
    for (const auto& v : values) {
        // SQLite numbers parameters from 1, so the index is raised before its first use.
        ++index;
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case SqlValue::Kind::Null: rc = sqlite3_bind_null(statement, index); break;
        case SqlValue::Kind::Integer: rc = sqlite3_bind_int64(statement, index, v.integer()); break;
        case SqlValue::Kind::Real: rc = sqlite3_bind_double(statement, index, v.real()); break;
        case SqlValue::Kind::Text: {
            const std::string_view text = v.text();
            rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                   copyTexts ? SQLITE_TRANSIENT : SQLITE_STATIC);
            break;
        }
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

// Steps a bound statement to its end; answers whether it ran.
bool stepToEnd(sqlite3_stmt* handle) {
    int rc;
    do {
        rc = sqlite3_step(handle);
    } while (rc == SQLITE_ROW);
    return rc == SQLITE_DONE;
}

} // namespace

// ---- PreparedStatement ----

PreparedStatement::~PreparedStatement() { finalize(); }

// sqlite3_reset keeps the bindings, and those bound without a copy point into the caller's memory,
// so they are cleared before the statement can be handed out again. After finalize() only the flag
// changes.
void PreparedStatement::reset() {
    if (handle_) {
        sqlite3_reset(handle_);
        sqlite3_clear_bindings(handle_);
    }
    inUse = false;
}

// The null handle is what a ResultSet sharing this statement tests in isOpen(), and it makes a
// second call, such as the destructor's, do nothing.
void PreparedStatement::finalize() {
    if (handle_) sqlite3_finalize(handle_);
    handle_ = nullptr;
    inUse = false;
}

// ---- BatchStatement ----

BatchStatement::BatchStatement(SharedDatabase& db, std::string sql)
    : db_(db), sql_(std::move(sql)), statement_(db.statementFor(sql_)) {}

// Gives the statement back for reuse and clears the last row's bindings, whose texts belong to the
// caller.
BatchStatement::~BatchStatement() {
    if (statement_) statement_->reset();
}

bool BatchStatement::run(std::initializer_list<SqlArg> values) {
    if (!statement_) return false;
    // Every parameter is bound again before each step, so the bindings need no
    // clearing between rows: the statement's end (or a failure) clears them.
    sqlite3_stmt* handle = statement_->handle();
    bool ok = bindAll(handle, values, false) && stepToEnd(handle);
    if (!ok) db_.logError(sql_);
    // SQLite refuses new bindings on a statement that was stepped and not reset, so the next row
    // depends on this.
    sqlite3_reset(handle);
    if (!ok) sqlite3_clear_bindings(handle);
    return ok;
}

// ---- ResultSet ----

ResultSet::ResultSet(std::shared_ptr<PreparedStatement> statement, std::string path)
    : statement_(std::move(statement)), path_(std::move(path)) {}

ResultSet::~ResultSet() { close(); }

// The source is left with a null statement, so its destructor cannot reset the one this object is
// now reading.
ResultSet::ResultSet(ResultSet&& other) noexcept
    : statement_(std::move(other.statement_)), path_(std::move(other.path_)) {}

ResultSet& ResultSet::operator=(ResultSet&& other) noexcept {
    if (this != &other) {
        close();
        statement_ = std::move(other.statement_);
        path_ = std::move(other.path_);
    }
    return *this;
}

// The first call moves to the first row. False means either the end or a failure, which differ
// only in the log; both close the set, so later reads give NULL, 0 or absent.
bool ResultSet::next() {
    if (!isOpen()) return false;
    int rc = sqlite3_step(statement_->handle());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        fnd::Log("query failed: %s (%s)", sqlite3_errmsg(sqlite3_db_handle(statement_->handle())),
                 statement_->sql().c_str());
    }
    close();
    return false;
}

// A cached statement stays in the cache, idle again. An uncached one is finalised by its
// destructor when this was the last reference.
void ResultSet::close() {
    if (statement_) statement_->reset();
    statement_.reset();
}

int ResultSet::columnCount() const { return isOpen() ? sqlite3_column_count(statement_->handle()) : 0; }

std::string ResultSet::columnName(int index) const {
    if (!isOpen()) return {};
    const char* name = sqlite3_column_name(statement_->handle(), index);
    return name ? name : "";
}

// Scans from the left, so when a join yields two columns of the same name the first one is read.
int ResultSet::columnIndex(std::string_view name) const {
    int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (sameName(name, sqlite3_column_name(statement_->handle(), i))) return i;
    }
    if (isOpen()) fnd::Log("no column named %.*s in the result", static_cast<int>(name.size()), name.data());
    return -1;
}

// A missing column arrives here as -1 and counts as NULL, which is how the readers by name get
// their defaults without a check of their own.
bool ResultSet::columnIndexIsNull(int index) const {
    return index < 0 || !isOpen() || sqlite3_column_type(statement_->handle(), index) == SQLITE_NULL;
}

std::int64_t ResultSet::longForColumnIndex(int index) const {
    return columnIndexIsNull(index) ? 0 : sqlite3_column_int64(statement_->handle(), index);
}

double ResultSet::doubleForColumnIndex(int index) const {
    return columnIndexIsNull(index) ? 0.0 : sqlite3_column_double(statement_->handle(), index);
}

std::optional<std::string> ResultSet::stringForColumnIndex(int index) const {
    if (columnIndexIsNull(index)) return std::nullopt;
    // The text is fetched before its size: fetching may convert the value, and the size must be
    // that of the converted UTF-8. Using the size also keeps embedded zero bytes.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement_->handle(), index));
    int bytes = sqlite3_column_bytes(statement_->handle(), index);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

bool ResultSet::columnIsNull(std::string_view name) const { return columnIndexIsNull(columnIndex(name)); }
int ResultSet::intForColumn(std::string_view name) const {
    return static_cast<int>(longForColumnIndex(columnIndex(name)));
}
std::int64_t ResultSet::longForColumn(std::string_view name) const { return longForColumnIndex(columnIndex(name)); }
double ResultSet::doubleForColumn(std::string_view name) const { return doubleForColumnIndex(columnIndex(name)); }
std::optional<std::string> ResultSet::stringForColumn(std::string_view name) const {
    return stringForColumnIndex(columnIndex(name));
}
// A stored 0 is a real date, the start of 1970, and differs from NULL, which doubleForColumn()
// would also give as 0.
std::optional<double> ResultSet::dateForColumn(std::string_view name) const {
    int index = columnIndex(name);
    if (columnIndexIsNull(index)) return std::nullopt;
    return doubleForColumnIndex(index);
}

// ---- SharedDatabase ----

std::shared_ptr<SharedDatabase> SharedDatabase::databaseWithPath(const std::string& path) {
    // The path counts only when nothing is kept; later callers get the kept connection whatever
    // they pass. It is not opened here.
    auto& kept = keptConnection();
    if (!kept) kept = std::make_shared<SharedDatabase>(path);
    return kept;
}

std::shared_ptr<SharedDatabase> SharedDatabase::sharedDataBase() { return keptConnection(); }

void SharedDatabase::releaseDataBase() {
    // The holder is emptied before the close, so sharedDataBase() no longer gives out this
    // connection. Others still holding it find it closed.
    auto connection = std::move(keptConnection());
    keptConnection().reset();
    if (connection) connection->close();
}

SharedDatabase::SharedDatabase(std::string path) : path_(std::move(path)) {}

SharedDatabase::~SharedDatabase() { close(); }

bool SharedDatabase::open() {
    if (db_) return true;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        fnd::Log("cannot open database %s: %s", path_.c_str(), db_ ? sqlite3_errmsg(db_) : "out of memory");
        // SQLite can give a handle even when opening fails. It carries the error message, so it is
        // closed only after the log line.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // The file and (as SQLite gives them the file's mode) its journals are this
    // user's only.
    if (fnd::FileManager::fileExists(path_)) fnd::FileManager::makePrivate(path_);
    // Waits up to 2000 milliseconds for another connection's lock before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    // The undo records of each batch's savepoint stay in memory: spilled, each one
    // makes and removes a temporary file, which costs more than its batch.
    sqlite3_exec(db_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    static std::atomic<std::uint64_t> openings{0};
    // Counts from 1 across all connections, so 0 means never opened and a reopened connection can
    // be told from its earlier opening.
    openingSerial_ = ++openings;
    // Hooks belong to the SQLite handle, so each opening sets them again. Tables watched before a
    // close keep their counts.
    sqlite3_rollback_hook(db_, &SharedDatabase::rolledBack, this);
    if (!watchedWrites_.empty()) sqlite3_update_hook(db_, &SharedDatabase::rowWritten, this);
    return true;
}

// SQLite calls this for a whole transaction taken back, also after an error, but not for ROLLBACK
// TO a savepoint; Transaction counts those itself.
void SharedDatabase::rolledBack(void* self) { ++static_cast<SharedDatabase*>(self)->rollbacks_; }

// The name is compared exactly, so a table must be watched under the spelling its schema uses.
void SharedDatabase::rowWritten(void* self, int, const char*, const char* table, long long) {
    for (auto& [name, count] : static_cast<SharedDatabase*>(self)->watchedWrites_) {
        if (name == table) ++count;
    }
}

std::uint64_t SharedDatabase::rowWritesTo(const std::string& table) {
    for (const auto& [name, count] : watchedWrites_) {
        if (name == table) return count;
    }
    // One hook serves every watched table, so it is set with the first. If the connection is
    // closed, open() sets it. A first call gives 0; after three inserts the next gives 3.
    if (watchedWrites_.empty() && db_) sqlite3_update_hook(db_, &SharedDatabase::rowWritten, this);
    watchedWrites_.emplace_back(table, 0);
    return 0;
}

void SharedDatabase::close() {
    if (!db_) return;
    for (auto& [sql, statement] : cache_) statement->finalize();
    cache_.clear();
    for (auto& weak : loose_) {
        if (auto statement = weak.lock()) statement->finalize();
    }
    loose_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SharedDatabase::goodConnection() {
    if (!db_) return false;
    auto rows = executeQuery("select name from sqlite_master where type='table'");
    return rows.isOpen();
}

void SharedDatabase::setShouldCacheStatements(bool cache) {
    cacheStatements_ = cache;
    if (!cache) {
        for (auto& [sql, statement] : cache_) {
            // A statement in use is left to the result set or batch holding it, and its destructor
            // finalises it.
            if (!statement->inUse) statement->finalize();
        }
        cache_.clear();
    }
}

size_t SharedDatabase::cachedStatementCount() const { return cache_.size(); }

void SharedDatabase::logError(const std::string& sql) const {
    fnd::Log("database error %d: %s (%s)", lastErrorCode(), lastErrorMessage().c_str(), sql.c_str());
}

std::shared_ptr<PreparedStatement> SharedDatabase::statementFor(const std::string& sql) {
    if (!db_) {
        fnd::Log("database not open (%s)", sql.c_str());
        return nullptr;
    }
    std::shared_ptr<PreparedStatement> statement;
    if (cacheStatements_) {
        auto [first, last] = cache_.equal_range(sql);
        for (auto it = first; it != last; ++it) {
            // One SQL text may have several statements. If a loop reads a query and runs the same
            // SQL inside, the first is in use, so a second is prepared; both stay cached.
            if (!it->second->inUse && it->second->handle()) {
                statement = it->second;
                break;
            }
        }
    }
    if (!statement) {
        sqlite3_stmt* handle = nullptr;
        // Empty or comment-only SQL prepares without error but gives no statement, hence the test
        // of the handle.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &handle, nullptr) != SQLITE_OK || !handle) {
            logError(sql);
            sqlite3_finalize(handle);
            return nullptr;
        }
        statement = std::make_shared<PreparedStatement>(handle, sql);
        if (cacheStatements_) {
            cache_.emplace(sql, statement);
        } else {
            // Drops entries whose statements are gone, so the list does not grow with every
            // uncached query.
            std::erase_if(loose_, [](auto& weak) { return weak.expired(); });
            loose_.push_back(statement);
        }
    }
    statement->inUse = true;
    return statement;
}

std::shared_ptr<PreparedStatement> SharedDatabase::prepare(const std::string& sql, const SqlValues& values,
                                                           bool copyTexts) {
    auto statement = statementFor(sql);
    if (!statement) return nullptr;
    if (!bindAll(statement->handle(), values, copyTexts)) {
        logError(sql);
        // Without this the statement would stay marked in use and never be taken from the cache
        // again.
        statement->reset();
        return nullptr;
    }
    return statement;
}

bool SharedDatabase::executeUpdate(const std::string& sql, const SqlValues& values) {
    // The values live until the reset below, which also clears the bindings.
    auto statement = prepare(sql, values, false);
    if (!statement) return false;
    bool ok = stepToEnd(statement->handle());
    if (!ok) logError(sql);
    statement->reset();
    return ok;
}

ResultSet SharedDatabase::executeQuery(const std::string& sql, const SqlValues& values) {
    auto statement = prepare(sql, values);
    if (!statement) return ResultSet();
    // Nothing has been stepped yet: the SQL runs as next() is called, so a failure while running
    // shows up there.
    return ResultSet(std::move(statement), path_);
}

bool SharedDatabase::executeStatements(const std::string& sql) {
    if (!db_) return false;
    char* error = nullptr;
    // Stops at the first failing statement. Those before it keep their effect unless the caller
    // has a transaction to roll back.
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        fnd::Log("database error: %s", error ? error : "unknown");
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool SharedDatabase::beginExclusiveTransaction() { return executeUpdate("begin exclusive transaction"); }
bool SharedDatabase::beginTransaction() { return executeUpdate("begin transaction"); }
bool SharedDatabase::commit() { return executeUpdate("commit transaction"); }
bool SharedDatabase::rollback() { return executeUpdate("rollback transaction"); }
bool SharedDatabase::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

std::int64_t SharedDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
int SharedDatabase::changes() const { return db_ ? sqlite3_changes(db_) : 0; }
std::string SharedDatabase::lastErrorMessage() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }
int SharedDatabase::lastErrorCode() const { return db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE; }

bool SharedDatabase::tableExists(const std::string& table) {
    auto rows = executeQuery("select name from sqlite_master where type='table' and lower(name) = lower(?)", {table});
    return rows.next();
}

bool SharedDatabase::columnExists(const std::string& table, const std::string& column) {
    auto rows = executeQuery("select name from pragma_table_info(?)", {table});
    while (rows.next()) {
        auto name = rows.stringForColumnIndex(0);
        if (name && sameName(column, name->c_str())) return true;
    }
    return false;
}

// ---- Transaction ----

Transaction::Transaction(SharedDatabase& db, Mode mode) : db_(db) {
    // Inside a caller's transaction a batch is a savepoint: still whole or not at
    // all, and the caller's one commit makes them durable together.
    nested_ = db_.inTransaction();
    // A joined batch counts as begun though it ran no SQL. Savepoints may share one name when
    // nested, because SQLite resolves it to the innermost.
    if (nested_ && db_.batchesJoinTransaction_) joined_ = began_ = true;
    else if (nested_) began_ = db_.executeStatements("SAVEPOINT vantorel_batch");
    else began_ = mode == Mode::Exclusive ? db_.beginExclusiveTransaction() : db_.beginTransaction();
}

Transaction::~Transaction() {
    if (began_ && !finished_) rollback();
}

bool Transaction::commit() {
    if (!began_ || finished_) return false;
    // Set before the outcome is known: a failed commit takes its work back below, and the
    // destructor must not do so a second time.
    finished_ = true;
    if (joined_) return true;
    if (nested_) {
        if (db_.executeStatements("RELEASE vantorel_batch")) return true;
        ++db_.rollbacks_;
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE removes it.
        db_.executeStatements("ROLLBACK TO vantorel_batch; RELEASE vantorel_batch");
        return false;
    }
    if (db_.commit()) return true;
    // A failed commit, for instance on a busy database, can leave the transaction open, and later
    // batches would then nest inside it.
    db_.rollback();
    return false;
}

void Transaction::rollback() {
    if (!began_ || finished_) return;
    finished_ = true;
    // A joined batch leaves what it stored to the owner, who takes back the whole.
    if (joined_) return;
    if (nested_) {
        ++db_.rollbacks_;
        db_.executeStatements("ROLLBACK TO vantorel_batch; RELEASE vantorel_batch");
    } else {
        db_.rollback();
    }
}

JoinedBatches::JoinedBatches(SharedDatabase& db) : db_(db), was_(db.batchesJoinTransaction_) {
    // Joining is on only if a transaction is already open. Otherwise the next Transaction begins a
    // real one, and batches within it still get savepoints.
    db_.batchesJoinTransaction_ = db_.inTransaction();
}

// Restores the earlier setting rather than false, so an inner object's end leaves an outer one in
// force.
JoinedBatches::~JoinedBatches() { db_.batchesJoinTransaction_ = was_; }

std::string likeContaining(const std::string& text) {
    std::string pattern = "%";
    for (char c : text) {
        // The backslash is escaped too, or it would take the next character as escaped. "50%_a"
        // becomes "%50\%\_a%", and an empty text gives "%%", which matches any text.
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}
