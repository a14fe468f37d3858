#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One value bound to a statement parameter. Text is always bound, never pasted
// into SQL.
class SqlValue {
public:
    enum class Kind { Null, Integer, Real, Text };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : kind_(Kind::Integer), integer_(v) {}
    SqlValue(long v) : kind_(Kind::Integer), integer_(v) {}
    SqlValue(long long v) : kind_(Kind::Integer), integer_(v) {}
    SqlValue(unsigned v) : kind_(Kind::Integer), integer_(v) {}
    SqlValue(unsigned long v) : kind_(Kind::Integer), integer_(static_cast<std::int64_t>(v)) {}
    SqlValue(bool v) : kind_(Kind::Integer), integer_(v ? 1 : 0) {}
    SqlValue(double v) : kind_(Kind::Real), real_(v) {}
    SqlValue(const char* v) : kind_(v ? Kind::Text : Kind::Null), text_(v ? v : "") {}
    SqlValue(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    SqlValue(std::string_view v) : kind_(Kind::Text), text_(v) {}
    // An absent text or number binds NULL.
    SqlValue(const std::optional<std::string>& v) : kind_(v ? Kind::Text : Kind::Null), text_(v.value_or("")) {}
    SqlValue(const std::optional<double>& v) : kind_(v ? Kind::Real : Kind::Null), real_(v.value_or(0)) {}

    Kind kind() const { return kind_; }
    std::int64_t integer() const { return integer_; }
    double real() const { return real_; }
    const std::string& text() const { return text_; }

private:
    Kind kind_ = Kind::Null;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string text_;
};

using SqlValues = std::vector<SqlValue>;

// A LIKE pattern finding the text anywhere as typed: "%", "_" and "\\" match only
// themselves. Bound to "LIKE ? ESCAPE '\\'".
std::string likeContaining(const std::string& text);

class SharedDatabase;

// A prepared statement. Cached statements are reused for the same SQL text while
// the connection is open; a statement still in use by a result set is not handed
// out twice.
class PreparedStatement {
public:
    PreparedStatement(sqlite3_stmt* handle, std::string sql) : handle_(handle), sql_(std::move(sql)) {}
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    sqlite3_stmt* handle() const { return handle_; }
    const std::string& sql() const { return sql_; }
    bool inUse = false;
    void reset();
    void finalize();

private:
    sqlite3_stmt* handle_;
    std::string sql_;
};

// The rows of one query, read by column name (matched without regard to case) or
// by index. A query that failed to run gives a result set without rows.
class ResultSet {
public:
    ResultSet() = default;
    ResultSet(std::shared_ptr<PreparedStatement> statement, std::string path);
    ~ResultSet();
    ResultSet(ResultSet&& other) noexcept;
    ResultSet& operator=(ResultSet&& other) noexcept;
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    bool next();
    void close();
    bool isOpen() const { return statement_ && statement_->handle(); }

    int columnCount() const;
    std::string columnName(int index) const;
    // Index of a column, or -1 (logged) when the result has no such column.
    int columnIndex(std::string_view name) const;

    bool columnIsNull(std::string_view name) const;
    int intForColumn(std::string_view name) const;
    std::int64_t longForColumn(std::string_view name) const;
    double doubleForColumn(std::string_view name) const;
    bool boolForColumn(std::string_view name) const { return longForColumn(name) != 0; }
    // NULL (or a missing column) reads as absent.
    std::optional<std::string> stringForColumn(std::string_view name) const;
    // Dates are kept as seconds since 1970; NULL reads as absent.
    std::optional<double> dateForColumn(std::string_view name) const;

    bool columnIndexIsNull(int index) const;
    std::int64_t longForColumnIndex(int index) const;
    double doubleForColumnIndex(int index) const;
    std::optional<std::string> stringForColumnIndex(int index) const;

private:
    std::shared_ptr<PreparedStatement> statement_;
    std::string path_;
};

// The one SQLite connection of the process. The class keeps it; dropping it with
// releaseDataBase() closes it.
class SharedDatabase {
public:
    static std::shared_ptr<SharedDatabase> databaseWithPath(const std::string& path);
    static std::shared_ptr<SharedDatabase> sharedDataBase();
    static void releaseDataBase();

    explicit SharedDatabase(std::string path);
    ~SharedDatabase();
    SharedDatabase(const SharedDatabase&) = delete;
    SharedDatabase& operator=(const SharedDatabase&) = delete;

    const std::string& databasePath() const { return path_; }
    bool open();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool goodConnection();

    void setShouldCacheStatements(bool cache);
    bool shouldCacheStatements() const { return cacheStatements_; }
    size_t cachedStatementCount() const;

    // Runs a statement that gives no rows; answers whether it succeeded.
    bool executeUpdate(const std::string& sql, const SqlValues& values = {});
    ResultSet executeQuery(const std::string& sql, const SqlValues& values = {});
    // Runs several statements without parameters (schema scripts).
    bool executeStatements(const std::string& sql);

    bool beginExclusiveTransaction();
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    std::int64_t lastInsertRowId() const;
    int changes() const;
    std::string lastErrorMessage() const;
    int lastErrorCode() const;

    bool tableExists(const std::string& table);
    bool columnExists(const std::string& table, const std::string& column);

    sqlite3* handle() const { return db_; }

    // How often a transaction or a batch's savepoint was taken back on this
    // connection: what a cache of the data kept through the writes it saw must
    // then read again.
    std::uint64_t rollbackCount() const { return rollbacks_; }
    // Different for every opening of every connection in the process.
    std::uint64_t openingSerial() const { return openingSerial_; }
    // The rows inserted, updated or deleted in the table through this connection
    // since it was first asked about (the first call answers 0). A table emptied
    // by a DELETE without WHERE is not seen.
    std::uint64_t rowWritesTo(const std::string& table);

private:
    friend class BatchStatement;
    friend class Transaction;
    static void rowWritten(void* self, int operation, const char* database, const char* table, long long rowid);
    static void rolledBack(void* self);
    friend class JoinedBatches;
    // The statement for the SQL, from the cache or newly prepared, marked in use and unbound.
    std::shared_ptr<PreparedStatement> statementFor(const std::string& sql);
    std::shared_ptr<PreparedStatement> prepare(const std::string& sql, const SqlValues& values, bool copyTexts = true);
    void logError(const std::string& sql) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    bool cacheStatements_ = false;
    std::multimap<std::string, std::shared_ptr<PreparedStatement>> cache_;
    // Statements handed to result sets outside the cache, finalised when the connection closes.
    std::vector<std::weak_ptr<PreparedStatement>> loose_;
    // Batches inside the open transaction make no savepoints (JoinedBatches).
    bool batchesJoinTransaction_ = false;
    std::uint64_t rollbacks_ = 0;
    std::uint64_t openingSerial_ = 0;
    // The tables whose row writes are counted, with their counts; a few only.
    std::vector<std::pair<std::string, std::uint64_t>> watchedWrites_;
};

// One value of one row of a batch, bound where it lies: a text is viewed, never
// copied, so it must outlive the run it is given to (a row's fields do).
class SqlArg {
public:
    SqlArg(std::nullptr_t) {}
    SqlArg(int v) : kind_(SqlValue::Kind::Integer), integer_(v) {}
    SqlArg(long v) : kind_(SqlValue::Kind::Integer), integer_(v) {}
    SqlArg(long long v) : kind_(SqlValue::Kind::Integer), integer_(v) {}
    SqlArg(unsigned v) : kind_(SqlValue::Kind::Integer), integer_(v) {}
    SqlArg(bool v) : kind_(SqlValue::Kind::Integer), integer_(v ? 1 : 0) {}
    SqlArg(double v) : kind_(SqlValue::Kind::Real), real_(v) {}
    SqlArg(const char* v) : kind_(v ? SqlValue::Kind::Text : SqlValue::Kind::Null), text_(v ? v : "") {}
    SqlArg(const std::string& v) : kind_(SqlValue::Kind::Text), text_(v) {}
    SqlArg(std::string_view v) : kind_(SqlValue::Kind::Text), text_(v) {}
    // An absent text or number binds NULL.
    SqlArg(const std::optional<std::string>& v) : kind_(v ? SqlValue::Kind::Text : SqlValue::Kind::Null) {
        if (v) text_ = *v;
    }
    SqlArg(const std::optional<double>& v)
        : kind_(v ? SqlValue::Kind::Real : SqlValue::Kind::Null), real_(v.value_or(0)) {}

    SqlValue::Kind kind() const { return kind_; }
    std::int64_t integer() const { return integer_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }

private:
    SqlValue::Kind kind_ = SqlValue::Kind::Null;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string_view text_;
};

// One statement run for each row of a batch: prepared once, then bound, run and
// reset row by row, with no lookup of its SQL and no copy of its values per row.
class BatchStatement {
public:
    BatchStatement(SharedDatabase& db, std::string sql);
    ~BatchStatement();
    BatchStatement(const BatchStatement&) = delete;
    BatchStatement& operator=(const BatchStatement&) = delete;

    // Runs the statement with one row's values; false (and logged) when it fails.
    bool run(std::initializer_list<SqlArg> values);

private:
    SharedDatabase& db_;
    std::string sql_;
    std::shared_ptr<PreparedStatement> statement_;
};

// Begins a transaction when made and rolls it back when it goes out of scope
// unless it was committed, so an early return never leaves half a batch behind.
// Made while a transaction is open, it is a savepoint within it, unless the
// owner of that transaction lets batches join it (JoinedBatches).
class Transaction {
public:
    enum class Mode { Deferred, Exclusive };
    explicit Transaction(SharedDatabase& db, Mode mode = Mode::Exclusive);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool began() const { return began_; }
    bool commit();
    void rollback();

private:
    SharedDatabase& db_;
    bool began_ = false;
    bool finished_ = false;
    bool nested_ = false; // a savepoint inside an open transaction
    bool joined_ = false; // nested without a savepoint of its own
};

// While it lives, batches begun inside the open outer transaction make no
// savepoints: for an owner that takes back the whole transaction on any failure.
class JoinedBatches {
public:
    explicit JoinedBatches(SharedDatabase& db);
    ~JoinedBatches();
    JoinedBatches(const JoinedBatches&) = delete;
    JoinedBatches& operator=(const JoinedBatches&) = delete;

private:
    SharedDatabase& db_;
    bool was_;
};
